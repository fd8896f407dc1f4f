// The configuration screen's start on two monitors, with a projection window that fails,
// and with a profile already stored.
import { describe, expect, it, vi } from "vitest";
import { installBridge, wireBytes, type FakeBridge } from "../../../framework/test/fake-bridge";
import { logFromNow, prepareViewPage, settingsWrites } from "./view-fixture";
import type { NativeMenuHandle } from "../../../shell/native-menu";
import type { LogEntry } from "../../../shell/activity-log";
import { createConfigScreen, startConfigEdition } from "../config-edition";
import type { ConfigStore } from "../config-store";
import type { PresentationView } from "../presentation-view";
import { loadSettings, saveSettings } from "../../../shell/settings";
import { SUBTITLE_FONTS } from "../../../shell/profile";
import { FACE_WAIT_MS, subtitleFaceLoaded } from "../subtitle-face";

const A = { name: "A", position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 };
const B = { name: "B", position: { x: 1920, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 };

interface Started {
  bridge: FakeBridge;
  view: PresentationView;
  store: ConfigStore;
  /** The log entries written since the start began. */
  log: { logEntries: () => readonly LogEntry[] };
}

async function start(
  here: typeof A,
  setup: (bridge: FakeBridge) => void = () => {},
  storedSettings?: unknown,
  menu?: Promise<NativeMenuHandle | null>,
): Promise<Started> {
  prepareViewPage();
  if (storedSettings) localStorage.setItem("sulmeta.settings", JSON.stringify(storedSettings));
  const bridge = installBridge("main");
  bridge.answers.set("plugin:window|available_monitors", () => [A, B]);
  bridge.answers.set("plugin:window|current_monitor", () => here);
  bridge.answers.set("plugin:window|get_all_windows", () => ["main"]);
  setup(bridge);
  const log = { logEntries: logFromNow() };
  const screen = createConfigScreen();
  loadSettings();
  screen.profile.loadActiveProfile();
  // The page start's own save, before the edition starts.
  saveSettings();
  await startConfigEdition(screen, menu);
  return { bridge, view: screen.view, store: screen.store, log };
}

const $ = <T extends Element = HTMLElement>(sel: string) => document.querySelector<T>(sel)!;
const emittedProj = (bridge: FakeBridge) =>
  bridge.calls.filter((c) => c.command === "plugin:event|emit_to" && c.args.event === "proj").map((c) => c.args.payload);

describe("with two monitors", () => {
  it.each([
    ["main on A", A, B],
    ["main on B", B, A],
  ])("%s opens the projection on the other one and shows the sample there", async (_name, here, other) => {
    const { bridge, store } = await start(here);
    const create = bridge.calls.find((c) => c.command === "plugin:webview|create_webview_window");
    expect(create?.args.options).toMatchObject({ label: "projection", x: other.position.x, y: 0, width: 1920, height: 1080 });
    expect(store.projectionMonitor()).toMatchObject(other);
    expect(store.projectionOutput()?.name).toBe(other.name);
    expect($(".pout").textContent).toBe(`a projetar em ${other.name} · perfil Configuração`);
    const sent = emittedProj(bridge) as { html: string; black: boolean; test: boolean }[];
    expect(sent[0]).toMatchObject({ html: "", black: true, test: false });
    expect(sent.at(-1)).toMatchObject({ black: false, test: true, html: $(".ptx").innerHTML });
    expect(sent.at(-1)!.html).toContain("ninguém consegue prender!");
  });
});

describe("when the projection window cannot be opened", () => {
  it("logs and flashes the failure in the status bar, and opens the view without it", async () => {
    const { bridge, view, store, log } = await start(A, (b) =>
      b.answers.set("plugin:webview|create_webview_window", () => {
        throw "sem memória de vídeo";
      }),
    );
    expect($("#msg").textContent).toBe("Não foi possível abrir a projeção no segundo ecrã: sem memória de vídeo");
    const entry = log.logEntries().find((e) => e.c === "screen" && e.k === "error");
    expect(entry?.m).toContain("Não foi possível abrir a projeção no segundo ecrã");
    expect(store.presenting()).toBe(true);
    expect(view.configMode()).toBe(true);
    expect(store.projectionOutput()).toBeNull();
    expect(store.projectionMonitor()).toBeNull();
    expect($(".pout").textContent).toBe("neste ecrã · perfil Configuração");
    expect(store.presentationBusy()).toBe(false);
    expect(emittedProj(bridge)).toEqual([]);
  });

  it("treats a failed monitor query the same way", async () => {
    const { view } = await start(A, (b) =>
      b.answers.set("plugin:window|available_monitors", () => {
        throw new Error("monitores indisponíveis");
      }),
    );
    expect($("#msg").textContent).toBe("Não foi possível abrir a projeção no segundo ecrã: monitores indisponíveis");
    expect(view.configMode()).toBe(true);
  });
});

/** A stored profile Configuração with a value of its own in every field. */
const mine = {
  v: 2,
  area: { l: 4, r: 4, t: 60, b: 5, v: "flex-end", s: 1.1 },
  look: { bg: "#202020", fg: "#ffff00", shadow: 2 },
  font: "source",
  weight: 600,
  grid: 0.25,
  outline: { color: "#ff00ff", width: 6, style: "dotted" },
};

describe("with a stored profile Configuração", () => {
  it("uses it as stored", async () => {
    const { store } = await start(A, () => {}, { sv: 6, profile: "Predefinição", profiles: { Configuração: mine } });
    expect(store.screenState()).toMatchObject({ area: mine.area, look: mine.look, grid: 0.25, outline: mine.outline });
    expect(JSON.parse(localStorage.getItem("sulmeta.settings")!).profiles["Configuração"]).toEqual(mine);
    expect(document.documentElement.style.getPropertyValue("--subw")).toBe("600");
    expect($<HTMLSelectElement>(".pconf [data-k=font]").value).toBe("source");
  });
});


describe("the profile's subtitle face", () => {
  const cases = SUBTITLE_FONTS.flatMap((f) => [400, 500, 600, 700].map((w) => [f.key, w, f.family] as const));

  it.each(cases)("%s at %i is loaded, upright, before the view opens", async (font, weight, family) => {
    const asked: { face: string; text: string; open: boolean }[] = [];
    let loaded!: () => void;
    const face = new Promise<FontFace[]>((r) => (loaded = () => r([])));
    let bridge!: FakeBridge;
    const started = start(
      A,
      (b) => {
        bridge = b;
        Object.assign(document.fonts, {
          load: (f: string, text: string) => {
            asked.push({ face: f, text, open: document.querySelector("#present") !== null });
            return face;
          },
        });
      },
      { sv: 6, profile: "Configuração", profiles: { Configuração: { ...mine, font, weight } } },
    );
    // The projection window opens meanwhile; the view waits for the face.
    for (let i = 0; i < 20; i++) await new Promise((r) => setTimeout(r, 0));
    expect(asked).toEqual([{ face: `normal ${weight} 16px ${family}`, text: expect.stringContaining("ninguém consegue prender!"), open: false }]);
    expect(document.querySelector("#present")).toBeNull();
    expect(bridge.calls.some((c) => c.command === "plugin:webview|create_webview_window")).toBe(true);
    loaded();
    const { store, view } = await started;
    expect(store.presenting()).toBe(true);
    expect(view.configMode()).toBe(true);
    expect(store.projectionOutput()?.name).toBe("B");
  });

  it("holds the view back for a face that does not answer no longer than the bound, and not for one that fails", async () => {
    vi.useFakeTimers();
    try {
      let settled = false;
      void subtitleFaceLoaded({ font: "Arial,Helvetica,sans-serif", weight: "400" }, "Ág", { load: () => new Promise<FontFace[]>(() => {}) }).then(() => (settled = true));
      await vi.advanceTimersByTimeAsync(FACE_WAIT_MS - 1);
      expect(settled).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(settled).toBe(true);

      for (const load of [
        () => Promise.reject(new DOMException("A network error occurred.", "NetworkError")),
        () => {
          throw new DOMException("Could not resolve the font", "SyntaxError");
        },
      ]) {
        settled = false;
        void subtitleFaceLoaded({ font: "Arial,Helvetica,sans-serif", weight: "400" }, "Ág", { load }).then(() => (settled = true));
        await vi.advanceTimersByTimeAsync(0);
        expect(settled).toBe(true);
      }
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("a broken stored profile Configuração", () => {
  // What the first saves write must stay what they write today: the page start's save after
  // the load step, then the edition's start with its panel.
  const broken = {
    v: 2,
    area: { l: "x", r: -5, t: null, extra: true },
    look: "texto",
    font: "comic",
    weight: "bold",
    grid: "abc",
    outline: [1],
  };
  const stored = { sv: 6, profile: "Configuração", profiles: { Configuração: broken }, projArea: { l: "y" }, projGrid: 7 };
  const live = (record: Record<string, unknown>) =>
    Object.fromEntries(["profile", "projArea", "projLook", "subFont", "subW", "projGrid", "projOutline"].map((k) => [k, record[k]]));

  it("is written at every save of the start as it is today: the profile untouched, the area copied as stored", async () => {
    const writes = await settingsWrites(() => start(A, () => {}, stored));
    // The first write is the stored record this test puts in place.
    expect(writes[0]).toBe(JSON.stringify(stored));
    expect(writes.length).toBeGreaterThan(1);
    for (const text of writes.slice(1)) {
      const record = JSON.parse(text) as Record<string, unknown>;
      expect(live(record)).toEqual({
        profile: "Configuração",
        projArea: { l: "x", r: -5, t: null, extra: true },
        projLook: {},
        subFont: "comic",
        subW: "bold",
        projGrid: 0.5,
        projOutline: { color: "#3fa9f5", width: 3, style: "dashed" },
      });
      expect((record.profiles as Record<string, unknown>)["Configuração"]).toEqual(broken);
    }
  });
});

describe("the native menu", () => {
  function recordingMenu() {
    const calls: string[] = [];
    const handle: NativeMenuHandle = {
      accelerator: () => null,
      setChecked: (id, on) => void calls.push(`checked ${id} ${on}`),
      setPresenting: (on) => void calls.push(`presenting ${on}`),
      setTestMode: (on) => void calls.push(`test mode ${on}`),
      setAvailable: (id, on) => void calls.push(`available ${id} ${on}`),
      setScreens: async () => void calls.push("screens"),
    };
    return { calls, handle };
  }

  it.each([
    ["built before the screen opens", true],
    ["built after the screen opened", false],
  ])("%s, is brought up to the view: presenting, test mode, the grid ticked, the screens listed", async (_case, early) => {
    const { calls, handle } = recordingMenu();
    let resolve!: (h: NativeMenuHandle) => void;
    const built = new Promise<NativeMenuHandle>((r) => (resolve = r));
    if (early) resolve(handle);
    const { store } = await start(A, () => {}, undefined, built);
    expect(store.presenting()).toBe(true);
    if (!early) resolve(handle);
    await new Promise((r) => setTimeout(r, 0));
    expect(store.nativeMenu()).toBe(handle);
    expect(calls).toEqual(expect.arrayContaining(["presenting true", "test mode true", "screens"]));
    expect(calls.filter((c) => c.startsWith("checked projTest")).at(-1)).toBe("checked projTest true");
  });

  it("a failed build leaves the screen without a menu", async () => {
    const { store } = await start(A, () => {}, undefined, Promise.resolve(null));
    expect(store.presenting()).toBe(true);
    expect(store.nativeMenu()).toBeNull();
  });
});

describe("a configuration file opened while the launcher shows", () => {
  // The screen is made at page start, before the launcher: a file without some area and look
  // fields keeps the stored profile Configuração's values for them when the screen opens.
  it("takes its missing area and look fields from the stored profile Configuração", async () => {
    prepareViewPage();
    localStorage.setItem("sulmeta.settings", JSON.stringify({ sv: 6, profile: "Configuração", profiles: { Configuração: mine } }));
    const bridge = installBridge("main");
    bridge.answers.set("plugin:window|available_monitors", () => [A]);
    bridge.answers.set("plugin:window|current_monitor", () => A);
    bridge.answers.set("plugin:window|get_all_windows", () => ["main"]);
    const file = { tipo: "Vadrel Sulmeta: perfil da projeção", perfil: { v: 2, area: { l: 10, r: 10 }, look: { fg: "#00ff00" }, font: "arial", weight: 400 } };
    const bytes = [...new TextEncoder().encode(JSON.stringify(file))];
    bridge.answers.set("plugin:dialog|open", () => "/home/t/sala.json");
    bridge.answers.set("plugin:fs|read_file", () => wireBytes(bytes));
    bridge.answers.set("plugin:fs|stat", () => ({ isFile: true, isDirectory: false, isSymlink: false, size: bytes.length, mtime: 5 }));

    const screen = createConfigScreen();
    loadSettings();
    screen.profile.loadActiveProfile();
    saveSettings();
    await screen.files.open();
    expect($("#msg").textContent).toBe("Configuração aberta: sala.json");
    await startConfigEdition(screen);

    expect(screen.store.presenting()).toBe(true);
    expect(screen.store.screenState().area).toEqual({ l: 10, r: 10, t: 60, b: 5, v: "flex-end", s: 1.1 });
    // The shadow is always given, as a level: a missing one reads as soft.
    expect(screen.store.screenState().look).toEqual({ bg: "#202020", fg: "#00ff00", shadow: 1 });
    expect([$<HTMLInputElement>(".pconf [data-k=t]").value, $<HTMLInputElement>(".pconf [data-k=bg]").value]).toEqual(["60.0", "#202020"]);
  });
});
