// The page's own modal dialogs: a message, a question, and a small form.

/** Options of `confirmDialog`. */
export interface ConfirmOptions {
  title?: string;
  okText?: string;
  cancelText?: string;
  /** The confirming action destroys something: it goes first and the focus starts on "cancel". */
  danger?: boolean;
}

/** One labelled field of `formDialog`. */
export interface FormField {
  key: string;
  label: string;
  value?: string;
  area?: boolean;
  hint?: string;
}

/** Options of `formDialog`. */
export interface FormOptions {
  title?: string;
  okText?: string;
  cancelText?: string;
}

// Texts of the message and confirm dialogs open now: the same question is never asked twice at once.
const openTexts = new Set<string>();

function button(text: string, primary: boolean, result: "1" | "0"): HTMLButtonElement {
  const b = document.createElement("button");
  b.type = "button";
  b.className = primary ? "btn primary" : "btn";
  b.textContent = text;
  b.dataset.r = result;
  return b;
}

function dialogShell(text: string, title: string | undefined, classes: string): HTMLDialogElement {
  const dialog = document.createElement("dialog");
  dialog.className = classes;
  if (title) {
    const h = document.createElement("h2");
    h.textContent = title;
    dialog.append(h);
  }
  const p = document.createElement("p");
  p.className = "uid-m";
  p.textContent = text;
  dialog.append(p);
  return dialog;
}

/**
 * Opens `dialog` modally and settles once when it closes, however it closes. `escapeResult`
 * is the result of a close that no button chose (Escape).
 */
function runDialog<T>(
  dialog: HTMLDialogElement,
  escapeResult: T,
  chosen: () => T | undefined,
  focus: HTMLElement | null,
  onClose: () => void = () => {},
): Promise<T> {
  return new Promise<T>((resolve) => {
    dialog.addEventListener(
      "close",
      () => {
        onClose();
        dialog.remove();
        const result = chosen();
        resolve(result === undefined ? escapeResult : result);
      },
      { once: true },
    );
    document.body.append(dialog);
    dialog.showModal();
    focus?.focus();
  });
}

function questionDialog(text: string, confirm: boolean, options: ConfirmOptions): Promise<boolean> {
  if (openTexts.has(text)) return Promise.resolve(false);
  openTexts.add(text);
  const dialog = dialogShell(text, options.title, "uid");
  const foot = document.createElement("div");
  foot.className = "foot";
  const danger = confirm && options.danger === true;
  const ok = button(options.okText ?? "OK", !danger, "1");
  const cancel = confirm ? button(options.cancelText ?? "Cancelar", danger, "0") : null;
  if (cancel && danger) foot.append(ok, cancel);
  else if (cancel) foot.append(cancel, ok);
  else foot.append(ok);
  dialog.append(foot);

  let result: boolean | undefined;
  ok.addEventListener("click", () => {
    result = true;
    dialog.close();
  });
  cancel?.addEventListener("click", () => {
    result = false;
    dialog.close();
  });
  return runDialog(dialog, !confirm, () => result, danger ? cancel : ok, () => openTexts.delete(text));
}

/** A message with one "OK" button; true when closed, false at once when the same text is already open. */
export function messageDialog(text: string): Promise<boolean> {
  return questionDialog(text, false, {});
}

/** A question; true only for the confirming button. False at once when the same text is already open. */
export function confirmDialog(text: string, options: ConfirmOptions = {}): Promise<boolean> {
  return questionDialog(text, true, options);
}

/** A few labelled text fields; the trimmed texts by key, or null when cancelled. */
export function formDialog(text: string, fields: FormField[], options: FormOptions = {}): Promise<Record<string, string> | null> {
  const dialog = dialogShell(text, options.title, "uid uif");
  const box = document.createElement("div");
  box.className = "uif-f";
  const inputs: (HTMLInputElement | HTMLTextAreaElement)[] = [];
  let result: Record<string, string> | null | undefined;
  const confirm = (): void => {
    const values: Record<string, string> = {};
    fields.forEach((f, i) => {
      values[f.key] = (inputs[i]?.value ?? "").trim();
    });
    result = values;
    dialog.close();
  };
  for (const field of fields) {
    const label = document.createElement("label");
    const caption = document.createElement("span");
    caption.textContent = field.label;
    let input: HTMLInputElement | HTMLTextAreaElement;
    if (field.area) {
      const area = document.createElement("textarea");
      area.rows = 3;
      input = area;
    } else {
      const line = document.createElement("input");
      line.type = "text";
      line.addEventListener("keydown", (e) => {
        if (e.key !== "Enter" || e.isComposing) return;
        e.preventDefault();
        confirm();
      });
      input = line;
    }
    input.className = "uid-in";
    input.value = field.value ?? "";
    if (field.hint) input.placeholder = field.hint;
    label.append(caption, input);
    box.append(label);
    inputs.push(input);
  }
  const foot = document.createElement("div");
  foot.className = "foot";
  const cancel = button(options.cancelText ?? "Cancelar", false, "0");
  const ok = button(options.okText ?? "OK", true, "1");
  foot.append(cancel, ok);
  dialog.append(box, foot);
  cancel.addEventListener("click", () => {
    result = null;
    dialog.close();
  });
  ok.addEventListener("click", confirm);
  return runDialog<Record<string, string> | null>(dialog, null, () => result, inputs[0] ?? ok);
}
