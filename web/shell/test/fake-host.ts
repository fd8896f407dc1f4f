// A stand-in for the desktop host in real-browser tests: the call bridge object that the
// host injects, answering the commands the main page sends at start and recording them.

/** What the stand-in host answers. */
export interface FakeHost {
  /** The answer to `portable_data_dir`; a failure when `portableFails`. */
  portableDir?: string | null;
  portableFails?: boolean;
}

/** Source of an init script that installs the stand-in bridge before the page's scripts run. */
export function fakeHostScript(host: FakeHost): string {
  return `(() => {
    const host = ${JSON.stringify(host)};
    const calls = (window.__hostCalls = []);
    let next = 1;
    window.__FW_WINDOW_LABEL__ = "main";
    window.__PRALVEDOR = true;
    window.__FW_IPC__ = {
      invoke(command, args) {
        calls.push({ command, args });
        if (command === "portable_data_dir") {
          return host.portableFails ? Promise.reject("sem resposta") : Promise.resolve(host.portableDir ?? null);
        }
        return Promise.resolve(null);
      },
      registerHandler() { return next++; },
      unregisterHandler() {},
    };
  })();`;
}

/** Source of an init script that stores local-storage items once, before the first load only. */
export function seedStorageScript(items: Record<string, string>): string {
  return `(() => {
    if (sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    const items = ${JSON.stringify(items)};
    for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
  })();`;
}
