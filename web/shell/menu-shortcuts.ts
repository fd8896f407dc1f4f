// Keeps a keyboard shortcut from acting twice when both the native menu and the page see
// the same key press: whichever comes second within 400 ms is dropped.

/** How close a menu action and a key press must be to count as one. */
export const SHORTCUT_DEDUP_MS = 400;

/** The parts of a key press that a shortcut is matched against. */
export interface KeyPress {
  code: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

/** True on macOS, where "CmdOrCtrl" is the Command key. */
const onMac = typeof navigator !== "undefined" && /Mac/.test(navigator.platform);

const KEY_CODES: Record<string, string> = {
  "/": "Slash",
  ",": "Comma",
  Left: "ArrowLeft",
  Right: "ArrowRight",
  Up: "ArrowUp",
  Down: "ArrowDown",
  Enter: "Enter",
  Backspace: "Backspace",
};

function keyCode(key: string): string {
  if (KEY_CODES[key]) return KEY_CODES[key];
  if (/^[A-Z]$/.test(key)) return `Key${key}`;
  if (/^[0-9]$/.test(key)) return `Digit${key}`;
  return key;
}

/**
 * Whether a key press is the shortcut `accelerator` (framework notation, "CmdOrCtrl+S"):
 * exactly the named modifiers, and the named key's physical code. Missing either side: no.
 */
export function matchesAccelerator(accelerator: string | null | undefined, press: KeyPress | null | undefined): boolean {
  if (!accelerator || !press) return false;
  const parts = accelerator.split("+");
  const key = parts.pop() ?? "";
  let ctrl = false;
  let alt = false;
  let shift = false;
  let meta = false;
  for (const m of parts) {
    if (m === "CmdOrCtrl") {
      if (onMac) meta = true;
      else ctrl = true;
    } else if (m === "Ctrl") ctrl = true;
    else if (m === "Alt") alt = true;
    else if (m === "Shift") shift = true;
  }
  return (
    press.ctrlKey === ctrl &&
    press.altKey === alt &&
    press.shiftKey === shift &&
    press.metaKey === meta &&
    press.code === keyCode(key)
  );
}

/**
 * The two halves of the de-duplication: `menuAction` is asked before a menu action runs,
 * `keyPress` sees every key press before the page's own handlers do.
 */
export class ShortcutDedup {
  private lastKey: { event: KeyboardEvent; at: number } | null = null;
  private lastMenu: { accelerator: string | null; at: number } | null = null;

  constructor(private readonly now: () => number = () => Date.now()) {}

  /**
   * A menu action with this shortcut is about to run. False when the page has just handled
   * the same key press itself (the press is then forgotten); otherwise the action is
   * remembered and may run.
   */
  menuAction(accelerator: string | null): boolean {
    const t = this.now();
    const key = this.lastKey;
    if (key && t - key.at < SHORTCUT_DEDUP_MS && key.event.defaultPrevented && matchesAccelerator(accelerator, key.event)) {
      this.lastKey = null;
      return false;
    }
    this.lastMenu = { accelerator, at: t };
    return true;
  }

  /** A key press reached the page: swallowed when a menu action of that shortcut has just run. */
  keyPress(event: KeyboardEvent): void {
    const t = this.now();
    const menu = this.lastMenu;
    if (menu && t - menu.at < SHORTCUT_DEDUP_MS && matchesAccelerator(menu.accelerator, event)) {
      event.preventDefault();
      event.stopImmediatePropagation();
      this.lastMenu = null;
      return;
    }
    this.lastKey = { event, at: t };
  }

  /** Puts `keyPress` on the window in the capture phase; call it before any other key handler. */
  install(target: Window = window): void {
    target.addEventListener("keydown", (e) => this.keyPress(e), { capture: true });
  }
}
