// The presentation view's one rule table for key presses: which keys go on to the page or
// a panel field, which are swallowed, and which run an action.

/** What the view knows about one keydown. */
export interface KeyFacts {
  key: string;
  ctrl: boolean;
  meta: boolean;
  shift: boolean;
  alt: boolean;
  /** A modal dialog of the page is open. */
  dialogOpen: boolean;
  /** The view is in configuration mode. */
  config: boolean;
  /** The key's target is a panel field that takes typing (an input other than a check box, or a list). */
  inPanelField: boolean;
}

/** The action a key runs in configuration mode. */
export type KeyAction = "quit" | "area" | "debug" | "test";

/** What the view does with a key. */
export interface KeyDecision {
  stopPropagation: boolean;
  preventDefault: boolean;
  action: KeyAction | null;
}

const LETTER_ACTIONS: Record<string, KeyAction> = { c: "area", l: "debug", g: "test" };

/** Decides a keydown by the view's rules, in their order. */
export function decideKey(k: KeyFacts): KeyDecision {
  // A dialog handles its own keys.
  if (k.dialogOpen) return { stopPropagation: false, preventDefault: false, action: null };
  const chord = k.ctrl || k.meta;
  // Typing belongs to the field, except Escape, which still asks to leave.
  if (k.config && !chord && k.inPanelField && k.key !== "Escape") {
    return { stopPropagation: true, preventDefault: false, action: null };
  }
  // Ctrl and Meta shortcuts keep their default action, except with Shift or Alt and Enter.
  if (chord && !((k.shift || k.alt) && k.key === "Enter")) {
    return { stopPropagation: true, preventDefault: false, action: null };
  }
  let action: KeyAction | null = null;
  if (k.config) {
    if (k.key === "Escape") action = "quit";
    else if (k.key.length === 1) action = LETTER_ACTIONS[k.key.toLowerCase()] ?? null;
  }
  return { stopPropagation: true, preventDefault: true, action };
}
