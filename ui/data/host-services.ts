// Typed wrappers over the host's non-SQL commands (session, sign-in, files, shell services), so
// the shell and the account code reach the host without touching the bridge itself.

import { invoke } from './bridge';
import type { Invoke } from './database-client';

/** The signed-in account as the host stores it. */
export interface Session {
  google_sub: string;
  email: string | null;
  name: string | null;
  refresh_token: string;
  device_id: string;
}

export interface FileFilter {
  name: string;
  extensions: string[];
}

export type ImportReply = { status: 'ok' } | { status: 'other_account'; created_at: string };

export interface UpdateInfo {
  version: string;
  notes?: string;
}

/** A Google access token for the calendar API. */
export interface GoogleCalendarToken {
  access_token: string;
  expires_in: number;
  scope?: string;
}

export class HostServices {
  constructor(private readonly call: Invoke = invoke) {}

  sessionGet(): Promise<Session | null> {
    return this.call<Session | null>('session_get', {});
  }

  async sessionSet(session: Session): Promise<void> {
    await this.call<null>('session_set', { session });
  }

  /** Also makes the host close the open database. */
  async sessionClear(): Promise<void> {
    await this.call<null>('session_clear', {});
  }

  /** Opens the system browser and resolves the Google id token. */
  async googleSignIn(clientId: string, clientSecret: string): Promise<string> {
    const reply = await this.call<{ id_token: string } | string>('google_sign_in', {
      clientId,
      clientSecret,
    });
    return typeof reply === 'string' ? reply : reply.id_token;
  }

  /** The browser consent for the calendar grant; the refresh token stays in the host. */
  gcalConnect(
    googleSub: string,
    clientId: string,
    clientSecret: string,
  ): Promise<GoogleCalendarToken> {
    return this.call<GoogleCalendarToken>('gcal_connect', { googleSub, clientId, clientSecret });
  }

  /** A fresh token from the stored grant, or null without one; "revoked…" when refused. */
  gcalToken(
    googleSub: string,
    clientId: string,
    clientSecret: string,
  ): Promise<GoogleCalendarToken | null> {
    return this.call<GoogleCalendarToken | null>('gcal_token', {
      googleSub,
      clientId,
      clientSecret,
    });
  }

  async gcalDisconnect(googleSub: string): Promise<void> {
    await this.call<null>('gcal_disconnect', { googleSub });
  }

  /** Ends every Google consent still waiting for the browser; each fails as cancelled. */
  async googleSignInCancel(): Promise<void> {
    await this.call<null>('google_sign_in_cancel', {});
  }

  async accountDeleteLocal(googleSub: string): Promise<void> {
    await this.call<null>('account_delete_local', { googleSub });
  }

  appVersion(): Promise<string> {
    return this.call<string>('app_version', {});
  }

  async openUrl(url: string): Promise<void> {
    await this.call<null>('opener_open_url', { url });
  }

  dialogOpen(options: { title?: string; filters?: FileFilter[] }): Promise<string | null> {
    return this.call<string | null>('dialog_open', { ...options });
  }

  dialogSave(options: {
    title?: string;
    filters?: FileFilter[];
    defaultName?: string;
  }): Promise<string | null> {
    return this.call<string | null>('dialog_save', { ...options });
  }

  /** Writes Base64 content to a path chosen in the save dialog. */
  async fileSave(path: string, data: string): Promise<void> {
    await this.call<null>('file_save', { path, data });
  }

  async exportEncrypted(googleSub: string, path: string, password: string): Promise<void> {
    await this.call<unknown>('data_export_encrypted', { googleSub, path, password });
  }

  async exportOpen(path: string): Promise<void> {
    await this.call<unknown>('data_export_open', { path });
  }

  import(
    googleSub: string,
    path: string,
    password: string,
    allowOtherAccount: boolean,
  ): Promise<ImportReply> {
    return this.call<ImportReply>('data_import', { googleSub, path, password, allowOtherAccount });
  }

  /** A newer version, or null. */
  updaterCheck(): Promise<UpdateInfo | null> {
    return this.call<UpdateInfo | null>('updater_check', {});
  }

  async updaterInstall(): Promise<void> {
    await this.call<unknown>('updater_install', {});
  }

  /** Whether desktop notifications may be shown, asking the system once when not yet granted. */
  async notificationPermitted(): Promise<boolean> {
    if ((await this.call<string>('notification_permission', {})) === 'granted') return true;
    return (await this.call<string>('notification_request_permission', {})) === 'granted';
  }

  async notificationShow(title: string, body: string): Promise<void> {
    await this.call('notification_show', { title, body });
  }

  async processRestart(): Promise<void> {
    await this.call<unknown>('process_restart', {});
  }
}

export const hostServices = new HostServices();

export { BridgeError } from './bridge';
