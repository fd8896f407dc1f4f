/** The host's release check. */
import { invoke } from "./core";

export interface CheckOptions {
  timeout?: number;
  target?: string;
}

/** An offered release as the host's updater reports it. */
export interface Update {
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: Record<string, unknown>;
}

/** The newer release offered by the release manifest, or null when there is none. */
export function check(options: CheckOptions = {}): Promise<Update | null> {
  return invoke<Update | null>("plugin:updater|check", { ...options });
}
