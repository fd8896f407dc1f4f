// jsdom has the dialog element but not its modal methods; this gives it the part the
// dialogs rely on: open, close, and the close event.
export function installDialogPolyfill(): void {
  const proto = HTMLDialogElement.prototype as HTMLDialogElement & Record<string, unknown>;
  if (typeof proto.showModal !== "function") {
    proto.showModal = function (this: HTMLDialogElement) {
      this.setAttribute("open", "");
    };
  }
  if (typeof proto.close !== "function") {
    proto.close = function (this: HTMLDialogElement) {
      if (!this.hasAttribute("open")) return;
      this.removeAttribute("open");
      this.dispatchEvent(new Event("close"));
    };
  }
}

/** The browser's answer to Escape: the dialog closes without any button chosen. */
export function closeByEscape(dialog: HTMLDialogElement): void {
  dialog.close();
}
