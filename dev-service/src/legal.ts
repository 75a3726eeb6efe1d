// The terms and the privacy policy that sign-in asks the person to accept: short pages standing
// for the service's documents, so the consent links open something real here.
import { route, SENT, type Route } from './router.js';

const PAGES: Record<string, { title: string; body: string }> = {
  terms: {
    title: 'Пользовательское соглашение',
    body: 'Тестовая версия соглашения локального сервиса разработки Ombrelune.',
  },
  privacy: {
    title: 'Политика конфиденциальности',
    body: 'Записи хранятся на компьютере пользователя в зашифрованном виде; сервис видит только то, что пользователь включил сам.',
  },
};

export function legalRoutes(): Route[] {
  return [
    route('GET', /^\/legal\/(terms|privacy)$/, (ctx) => {
      const page = PAGES[ctx.params[0] ?? ''];
      if (!page) return undefined;
      const html = `<!doctype html><html lang="ru"><meta charset="utf-8"><title>${page.title}</title><h1>${page.title}</h1><p>${page.body}</p></html>`;
      const body = Buffer.from(html);
      ctx.res.writeHead(200, {
        'content-type': 'text/html; charset=utf-8',
        'content-length': body.length,
      });
      ctx.res.end(body);
      return SENT;
    }),
  ];
}
