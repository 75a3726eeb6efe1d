// "Поддержать проект": the method (a card transfer or USDT on a network), then the request the
// service made for it — card requisites with the code to put in the comment, or a USDT address
// with its QR code and the transaction hash check.

import { useId, useState } from 'react';
import { isTxHash, preselectedMethod, type DonationMethod } from '@core/donation';
import { Modal } from '../../../components/Modal';
import { FormField } from '../../../components/FormField';
import { useI18n } from '../../../i18n';
import type { BotApi } from '../../../service/bot/bot-link';
import type { SupporterStore } from '../../../service/donation/supporter-store';
import { QrCode } from './QrCode';

interface CardRequest {
  id: string;
  code: string;
  amount_text: string;
  requisites: { title: string; card: string; bank: string };
}

interface UsdtRequest {
  id: string;
  network: string;
  address: string;
  amount: number;
  expires_at: string;
}

type Request = ({ kind: 'card' } & CardRequest) | ({ kind: 'usdt' } & UsdtRequest);

function readRequest(reply: unknown): Request | null {
  if (typeof reply !== 'object' || reply === null) return null;
  const r = reply as Record<string, unknown>;
  if (typeof r.id !== 'string') return null;
  const req = r.requisites as Record<string, unknown> | undefined;
  if (typeof r.code === 'string' && req && typeof req.card === 'string') {
    return {
      kind: 'card',
      id: r.id,
      code: r.code,
      amount_text: String(r.amount_text ?? ''),
      requisites: { title: String(req.title ?? ''), card: req.card, bank: String(req.bank ?? '') },
    };
  }
  if (typeof r.address === 'string' && typeof r.network === 'string') {
    return {
      kind: 'usdt',
      id: r.id,
      network: r.network,
      address: r.address,
      amount: Number(r.amount),
      expires_at: String(r.expires_at ?? ''),
    };
  }
  return null;
}

function CopyLine({ label, value }: { label: string; value: string }) {
  const { t } = useI18n();
  const [copied, setCopied] = useState(false);
  const copy = () => {
    navigator.clipboard
      ?.writeText(value)
      .then(() => setCopied(true))
      .catch(() => undefined);
  };
  return (
    <div className="account-copy-line">
      <span className="muted">{label}</span>
      <code>{value}</code>
      <button type="button" onClick={copy} aria-label={`${t('donation.copy')}: ${label}`}>
        {copied ? t('donation.copied') : t('donation.copy')}
      </button>
    </div>
  );
}

const NETWORKS = [
  ['usdt_tron', 'donation.networks.tron'],
  ['usdt_bsc', 'donation.networks.bsc'],
  ['usdt_eth', 'donation.networks.eth'],
] as const;

function MethodStep({
  zone,
  onRequest,
  api,
}: {
  zone: string | null;
  api: BotApi;
  onRequest: (r: Request) => void;
}) {
  const { t } = useI18n();
  const first = preselectedMethod(zone);
  const [card, setCard] = useState<'p2p_ru' | 'p2p_by'>(first === 'p2p_by' ? 'p2p_by' : 'p2p_ru');
  const [network, setNetwork] = useState<DonationMethod>(
    first.startsWith('usdt_') ? first : 'usdt_tron',
  );
  const [kind, setKind] = useState<'card' | 'usdt'>(first.startsWith('usdt_') ? 'usdt' : 'card');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const name = useId();
  const method = kind === 'card' ? card : network;

  const next = async () => {
    setBusy(true);
    setError(null);
    try {
      const request = readRequest(await api.request('POST', '/donations', { method }));
      if (!request) throw new Error('bad reply');
      onRequest(request);
    } catch {
      setError(t('donation.error'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <fieldset className="account-mode">
        <legend>{t('donation.method')}</legend>
        <label className="radio">
          <input
            type="radio"
            name={name}
            checked={kind === 'card'}
            onChange={() => setKind('card')}
          />
          {t('donation.card')}
        </label>
        {kind === 'card' && (
          <div className="account-sub-choice">
            {(['p2p_ru', 'p2p_by'] as const).map((m) => (
              <label key={m} className="radio">
                <input
                  type="radio"
                  name={`${name}-card`}
                  checked={card === m}
                  onChange={() => setCard(m)}
                />
                {t(m === 'p2p_ru' ? 'donation.cardRu' : 'donation.cardBy')}
              </label>
            ))}
          </div>
        )}
        <label className="radio">
          <input
            type="radio"
            name={name}
            checked={kind === 'usdt'}
            onChange={() => setKind('usdt')}
          />
          {t('donation.usdt')}
        </label>
        {kind === 'usdt' && (
          <div className="account-sub-choice">
            <FormField label={t('donation.network')} hint={t('donation.cheaper')}>
              {(control) => (
                <select
                  {...control}
                  value={network}
                  onChange={(e) => setNetwork(e.target.value as DonationMethod)}
                >
                  {NETWORKS.map(([m, key]) => (
                    <option key={m} value={m}>
                      {t(key)}
                    </option>
                  ))}
                </select>
              )}
            </FormField>
          </div>
        )}
      </fieldset>
      {error && (
        <p className="error-text" role="alert">
          {error}
        </p>
      )}
      <div className="actions row">
        <button
          type="button"
          className="primary"
          disabled={busy}
          data-testid="donation-next"
          onClick={() => void next()}
        >
          {t('donation.next')}
        </button>
      </div>
    </>
  );
}

function CardStep({
  request,
  api,
  store,
}: {
  request: CardRequest;
  api: BotApi;
  store: Pick<SupporterStore, 'donationSent'>;
}) {
  const { t } = useI18n();
  const [sent, setSent] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const report = async () => {
    setError(null);
    try {
      await api.request('POST', `/donations/${encodeURIComponent(request.id)}/sent`);
      setSent(true);
      store.donationSent();
    } catch {
      setError(t('donation.error'));
    }
  };
  return (
    <div data-testid="donation-card">
      <CopyLine label={t('donation.cardNumber')} value={request.requisites.card} />
      <CopyLine label={t('donation.bank')} value={request.requisites.bank} />
      <CopyLine label={t('donation.amount')} value={request.amount_text} />
      <CopyLine label={t('donation.code')} value={request.code} />
      <p>{t('donation.codeHint', { code: request.code })}</p>
      <p className="hint">{t('donation.feeHint')}</p>
      {sent ? (
        <p role="status">{t('donation.sentDone')}</p>
      ) : (
        <div className="actions row">
          <button type="button" className="primary" onClick={() => void report()}>
            {t('donation.sent')}
          </button>
        </div>
      )}
      {error && (
        <p className="error-text" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

function UsdtStep({
  request,
  api,
  store,
}: {
  request: UsdtRequest;
  api: BotApi;
  store: Pick<SupporterStore, 'donationSent' | 'refresh'>;
}) {
  const { t, localeTag } = useI18n();
  const [hash, setHash] = useState('');
  const [result, setResult] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const valid = isTxHash(hash);
  const send = async () => {
    setBusy(true);
    setError(null);
    try {
      const reply = await api.request<{ status?: unknown }>(
        'POST',
        `/donations/${encodeURIComponent(request.id)}/tx`,
        { tx_hash: hash.trim() },
      );
      if (reply?.status === 'paid') {
        setResult(t('donation.txPaid'));
        void store.refresh().catch(() => undefined);
      } else {
        setResult(t('donation.txAwaiting'));
        store.donationSent();
      }
    } catch {
      setError(t('donation.error'));
    } finally {
      setBusy(false);
    }
  };
  const expires = Date.parse(request.expires_at);
  return (
    <div data-testid="donation-usdt">
      <div className="account-qr">
        <QrCode text={request.address} label={t('donation.address')} />
      </div>
      <CopyLine label={t('donation.address')} value={request.address} />
      <CopyLine label={t('donation.amount')} value={`${request.amount} USDT`} />
      <p>{t('donation.exact', { amount: request.amount })}</p>
      <p className="hint">{t('donation.onlyNetwork', { network: request.network })}</p>
      <p className="hint">{t('donation.exchange')}</p>
      {Number.isFinite(expires) && (
        <p className="hint">
          {t('donation.expires', {
            time: new Date(expires).toLocaleTimeString(localeTag, {
              hour: '2-digit',
              minute: '2-digit',
            }),
          })}
        </p>
      )}
      {result ? (
        <p role="status">{result}</p>
      ) : (
        <>
          <p className="muted">{t('donation.waitingChain')}</p>
          <p>{t('donation.alreadySent')}</p>
          <FormField label={t('donation.txHash')}>
            {(control) => (
              <input
                {...control}
                value={hash}
                spellCheck={false}
                autoComplete="off"
                onChange={(e) => setHash(e.target.value)}
              />
            )}
          </FormField>
          <div className="actions row">
            <button
              type="button"
              disabled={!valid || busy}
              data-testid="donation-tx"
              onClick={() => void send()}
            >
              {t('donation.txSend')}
            </button>
          </div>
        </>
      )}
      {error && (
        <p className="error-text" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

export interface DonationDialogProps {
  api: BotApi;
  store: Pick<SupporterStore, 'donationSent' | 'refresh'>;
  /** The effective time zone, for the method offered first. */
  zone: string | null;
  onClose: () => void;
}

export function DonationDialog({ api, store, zone, onClose }: DonationDialogProps) {
  const { t } = useI18n();
  const [request, setRequest] = useState<Request | null>(null);
  return (
    <Modal
      title={t('donation.title')}
      description={t('donation.free')}
      closeButton
      onClose={onClose}
      testId="donation-dialog"
    >
      {!request && <MethodStep zone={zone} api={api} onRequest={setRequest} />}
      {request?.kind === 'card' && <CardStep request={request} api={api} store={store} />}
      {request?.kind === 'usdt' && <UsdtStep request={request} api={api} store={store} />}
    </Modal>
  );
}
