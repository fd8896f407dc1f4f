/** The host's release check (the service "updater"; only its check is offered). */
import { invoke } from "./core";

/** Arguments of the check, as they go to the host. */
export interface CheckOptions {
  /** How long the host waits for the release manifest, in milliseconds. */
  timeout?: number;
  /** The platform entry the page means to install from; the host passes every entry on in `rawJson`. */
  target?: string;
}

/** An offered release as the host's updater reports it. */
export interface Update {
  /** The running version. */
  currentVersion: string;
  /** The manifest's `version`, greater than the running one. */
  version: string;
  /** The manifest's `pub_date`, or null without one. */
  date: string | null;
  /** The manifest's `notes`, or null without them. */
  body: string | null;
  /** The whole release manifest as parsed JSON. */
  rawJson: Record<string, unknown>;
}

/**
 * The newer release offered by the release manifest, or null when its version is not above
 * the running one (or the server has no content). Rejects with the host's text: "Could not
 * fetch a valid release JSON from the remote" for an unsuccessful status, the HTTP client's
 * text when the server cannot be reached in time.
 */
export function check(options: CheckOptions = {}): Promise<Update | null> {
  return invoke<Update | null>("plugin:updater|check", { ...options });
}
