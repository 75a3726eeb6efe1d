import type { GoogleIdentity } from './state.js';

const esc = (s: string): string =>
  s.replace(
    /[&<>"']/g,
    (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c] ?? c,
  );

function page(title: string, body: string): string {
  return `<!doctype html>
<html lang="ru"><head><meta charset="utf-8"><title>${esc(title)}</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body{font-family:system-ui,sans-serif;margin:0;min-height:100vh;display:flex;align-items:center;
justify-content:center;background:#f7f7f8;color:#18181b}
main{background:#fff;border-radius:12px;padding:28px 32px;box-shadow:0 2px 12px #0001;max-width:420px}
h1{font-size:22px;margin:0 0 12px}p{line-height:1.45}
.code{font:600 28px ui-monospace,monospace;letter-spacing:4px}
label{display:block;margin:10px 0}input[type=text],input[type=email]{width:100%;padding:6px;box-sizing:border-box}
button{font-size:16px;padding:8px 18px;margin:12px 8px 0 0;border-radius:8px;border:1px solid #999;cursor:pointer}
button.primary{background:#2a78d6;color:#fff;border-color:#2a78d6}
small{color:#666}
</style></head><body><main>${body}</main></body></html>`;
}

export const errorPage = (title: string, message: string): string =>
  page(title, `<h1>${esc(title)}</h1><p>${esc(message)}</p>`);

export const donePage = (title: string, message: string): string =>
  page(title, `<h1>${esc(title)}</h1><p>${esc(message)}</p>`);

/** The stand-in for the bot's login confirmation: a person confirms or declines here. */
export function telegramConfirmPage(code: string, telegramId: string, name: string): string {
  return page(
    'Вход в Ombrelune',
    `<h1>Вход в Ombrelune через Telegram</h1>
<p>Код подтверждения:</p><p class="code">${esc(code)}</p>
<p>Проверьте, что в приложении показан тот же код.</p>
<form method="post" action="/tg/confirm">
<input type="hidden" name="code" value="${esc(code)}">
<label>Telegram id <input type="text" name="telegram_id" value="${esc(telegramId)}"></label>
<label>Имя <input type="text" name="name" value="${esc(name)}"></label>
<button class="primary" name="decision" value="confirm">Confirm</button>
<button name="decision" value="reject">Отклонить</button>
</form>
<p><small>Локальный сервер разработки: вместо бота Telegram.</small></p>`,
  );
}

/** The stand-in for opening the bot with a link code. */
export function telegramLinkPage(code: string, telegramId: string): string {
  return page(
    'ombrelune_bot',
    `<h1>ombrelune_bot</h1>
<p>Подключить бота к аккаунту Ombrelune?</p>
<form method="post" action="/tg/link">
<input type="hidden" name="code" value="${esc(code)}">
<label>Telegram id <input type="text" name="telegram_id" value="${esc(telegramId)}"></label>
<button class="primary" name="decision" value="start">Запустить</button>
</form>
<p><small>Локальный сервер разработки: вместо бота Telegram.</small></p>`,
  );
}

const SCOPE_LABELS: Record<string, string> = {
  'https://www.googleapis.com/auth/calendar.events': 'Календарь: просмотр и изменение событий',
  'https://www.googleapis.com/auth/calendar.calendarlist.readonly': 'Календарь: список календарей',
};

/** The stand-in for Google's account chooser and consent screen. */
export function consentPage(requestId: string, scope: string[], id: GoogleIdentity): string {
  const boxes = scope
    .filter((s) => s in SCOPE_LABELS)
    .map(
      (s) =>
        `<label><input type="checkbox" name="scope:${esc(s)}" checked> ${esc(SCOPE_LABELS[s] ?? s)}</label>`,
    )
    .join('\n');
  return page(
    'Вход – Google Accounts',
    `<h1>Google</h1>
<p>Приложение <b>Ombrelune</b> запрашивает доступ к аккаунту Google.</p>
<form method="post" action="/google/o/oauth2/v2/auth/decision">
<input type="hidden" name="request_id" value="${esc(requestId)}">
<label>E-mail <input type="email" name="email" value="${esc(id.email)}"></label>
<label>Имя <input type="text" name="name" value="${esc(id.name)}"></label>
${boxes}
<button class="primary" name="decision" value="allow">Allow</button>
<button name="decision" value="deny">Deny</button>
</form>
<p><small>Локальный сервер разработки: вместо Google.</small></p>`,
  );
}
