// Loads the framework's page modules for files, dialogs, windows and web views on first use.

/** The four framework page modules, loaded together. */
export interface FrameworkModules {
  fs: typeof import("../framework/fs");
  dialog: typeof import("../framework/dialog");
  window: typeof import("../framework/window");
  webviewWindow: typeof import("../framework/webview-window");
}

// A constant cache: once loaded, the same modules serve the page until it goes.
let kept: FrameworkModules | null = null;

/**
 * The framework's page modules. Kept after the first complete load; a failed load keeps
 * nothing and rejects, so the next call tries again.
 */
export async function frameworkModules(): Promise<FrameworkModules> {
  if (kept) return kept;
  const [fs, dialog, window, webviewWindow] = await Promise.all([
    import("../framework/fs"),
    import("../framework/dialog"),
    import("../framework/window"),
    import("../framework/webview-window"),
  ]);
  kept = { fs, dialog, window, webviewWindow };
  return kept;
}
