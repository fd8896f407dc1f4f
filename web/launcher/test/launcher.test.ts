// The launcher panel at start: its mark-up, place, outcomes and timings, keys, install and log.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CHECK, callsTo, disposeWindowListeners, freshUpdateModules, offered, updateEntries } from "./update-fixture";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  disposeWindowListeners();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const panel = () => document.getElementById("launch");
const q = <T extends HTMLElement = HTMLElement>(sel: string) => panel()!.querySelector<T>(sel)!;
const lines = () =>
  [...panel()!.querySelectorAll(".lc-log li")].map((li) => [li.className, li.querySelector(".lc-i")!.textContent, li.textContent!.slice(li.querySelector(".lc-i")!.textContent!.length)]);
const skip = () => q<HTMLButtonElement>('[data-a="skip"]');
const install = () => q<HTMLButtonElement>('[data-a="install"]');
const advance = (ms: number) => vi.advanceTimersByTimeAsync(ms);
const escape = (target: EventTarget = document.body) => {
  const e = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
  target.dispatchEvent(e);
  return e;
};

/** A check answer that settles `ms` after it was asked (fake time). */
function after(ms: number, value: unknown, fails = false) {
  return () => new Promise((resolve, reject) => setTimeout(() => (fails ? reject(value) : resolve(value)), ms));
}

/** Starts the launcher over a stand-in host whose check answers with `check`. */
async function start(check: () => unknown, portableDir: string | null = null) {
  const m = await freshUpdateModules(portableDir);
  document.body.insertAdjacentHTML("beforeend", '<svg id="sLogo" viewBox="0 0 17 16"><rect width="16" height="2"/></svg>');
  m.bridge.answers.set(CHECK, check);
  let closed = false;
  const done = m.launcher({}).then(() => {
    closed = true;
  });
  return { ...m, done, closed: () => closed };
}

/** Checks that the fade starts exactly at `at` ms after the start, and the removal 280 ms later. */
async function expectFadeAt(l: Awaited<ReturnType<typeof start>>, elapsed: number, at: number) {
  await advance(at - 1 - elapsed);
  expect(panel()!.classList.contains("out")).toBe(false);
  await advance(1);
  expect(panel()!.classList.contains("out")).toBe(true);
  await advance(279);
  expect(panel()).not.toBeNull();
  expect(l.closed()).toBe(false);
  await advance(1);
  expect(panel()).toBeNull();
  expect(l.closed()).toBe(true);
}

describe("the launcher's panel", () => {
  it("is in the page at once: name, version, logo copy, the search line, Continuar focused", async () => {
    const l = await start(() => new Promise(() => {}));
    const p = panel()!;
    expect(p.parentElement).toBe(document.body);
    expect(document.body.lastElementChild).toBe(p);
    expect([p.getAttribute("role"), p.getAttribute("aria-label")]).toEqual(["dialog", "Vadrel Pralvedor"]);
    expect([...p.children].map((c) => c.className)).toEqual(["lc-box"]);
    expect([...q(".lc-box").children].map((c) => `${c.tagName}.${c.className}`)).toEqual([
      "DIV.lc-head",
      "OL.lc-log",
      "DIV.lc-upd",
      "DIV.lc-foot",
    ]);
    const logo = q(".lc-head .lc-logo svg");
    expect(logo.hasAttribute("id")).toBe(false);
    expect(logo.innerHTML).toBe(document.getElementById("sLogo")!.innerHTML);
    expect(q(".lc-head b").textContent).toBe("Vadrel Pralvedor");
    expect(q(".lc-log").getAttribute("aria-live")).toBe("polite");
    expect(q(".lc-upd").hidden).toBe(true);
    expect([...q(".lc-upd").children].map((c) => c.className)).toEqual(["lc-notes", "lc-bar"]);
    expect(q(".lc-bar").hidden).toBe(true);
    expect(q(".lc-bar i")).not.toBeNull();
    expect([skip().className, skip().textContent, skip().hidden]).toEqual(["btn", "Continuar", false]);
    expect([install().className, install().textContent, install().hidden]).toEqual(["btn primary", "Atualizar e reiniciar", true]);
    expect(document.activeElement).toBe(skip());
    expect(lines()).toEqual([["run", "", "A procurar atualizações…"]]);
    await advance(0);
    expect(callsTo(l.bridge, CHECK)).toEqual([{ timeout: 10_000, target: "linux-x86_64-portable" }]);
  });

  it.each([
    ["a portable copy", () => "/opt/v/Vadrel Sulmeta - dados", "versão 1.2.0 · Linux, portátil"],
    ["an installed copy", () => null, "versão 1.2.0 · Linux"],
    [
      "a failed question",
      () => {
        throw "sem resposta";
      },
      "versão 1.2.0 · Linux",
    ],
  ])("names the place of %s", async (_case, answer, label) => {
    const m = await freshUpdateModules();
    m.bridge.answers.set("portable_data_dir", answer);
    m.bridge.answers.set(CHECK, () => new Promise(() => {}));
    void m.launcher({});
    expect(q(".lc-ver").textContent).toBe("versão 1.2.0");
    await advance(0);
    expect(q(".lc-ver").textContent).toBe(label);
  });

  it("leaves the logo place empty without a logo, and the version alone when the place comes after the panel has gone", async () => {
    const m = await freshUpdateModules();
    let place!: (text: string) => void;
    const done = m.showLauncher({
      app: "A <b>&</b>",
      version: "9",
      where: new Promise((resolve) => (place = resolve)),
      logo: null,
      find: () => new Promise(() => {}),
      install: async () => {},
      why: () => "",
      log: () => {},
    });
    const ver = q(".lc-ver");
    expect(q(".lc-logo").childNodes).toHaveLength(0);
    expect(q(".lc-head b").textContent).toBe("A <b>&</b>");
    skip().click();
    await advance(280);
    await done;
    place("Linux");
    await advance(0);
    expect(ver.textContent).toBe("versão 9");
  });
});

describe("the launcher's outcome", () => {
  const NEWEST = ["ok", "✓", "Tem a versão mais recente (1.2.0)"];
  const NO_ANSWER = ["warn", "!", "Sem resposta do servidor de atualizações: continua sem atualizar"];
  const NO_INFO = ["warn", "!", "Não foi possível ver se há atualizações: o servidor de atualizações não tem informação sobre versões novas"];
  const OFFLINE = ["warn", "!", "Não foi possível ver se há atualizações: sem ligação ao servidor de atualizações (sem internet?)"];
  it.each([
    ["no update after 200 ms: the minimum time shown", after(200, null), 200, NEWEST, 1600],
    ["no update after 1,000 ms: the hold after the answer", after(1000, null), 1000, NEWEST, 1900],
    ["a missing manifest after 300 ms", after(300, "Could not fetch a valid release JSON from the remote", true), 300, NO_INFO, 1800],
    ["an unreachable server after 50 ms", after(50, "error sending request for url (https://u.invalid/l.json)", true), 50, OFFLINE, 1600],
    ["no answer", () => new Promise(() => {}), 8000, NO_ANSWER, 9500],
    ["the host's own time-out after 10 s", after(10_000, "operation timed out", true), 8000, NO_ANSWER, 9500],
    ["an update offered after the limit", after(8500, offered("1.3.0")), 8000, NO_ANSWER, 9500],
  ])("%s", async (_case, check, answeredAt, line, fadeAt) => {
    const l = await start(check);
    await advance(answeredAt - 1);
    expect(lines()).toEqual([["run", "", "A procurar atualizações…"]]);
    await advance(1);
    expect(lines()).toEqual([line]);
    expect(updateEntries(l.logEntries())).toEqual([[line[0] === "ok" ? "info" : "warn", line[2], undefined]]);
    await expectFadeAt(l, answeredAt, fadeAt);
    // Whatever the check does later reaches neither the panel nor the log.
    await advance(5000);
    expect(updateEntries(l.logEntries())).toHaveLength(1);
  });

  it("keeps its floors on the page's clock when the engine's timers fire before their time", async () => {
    const l = await start(after(50, "error sending request for url (https://u.invalid/l.json)", true));
    // From here on a timer of more than 2 ms fires 2 ms early, as the engine's may.
    const onTime = globalThis.setTimeout;
    vi.spyOn(globalThis, "setTimeout").mockImplementation(((run: () => void, ms = 0) =>
      onTime(run, ms > 2 ? ms - 2 : ms)) as typeof setTimeout);
    await expectFadeAt(l, 0, 1600);
  });

  it("keeps the result of a check that answers after the limit", async () => {
    const l = await start(after(8500, offered("1.3.0")));
    await advance(8400);
    expect(l.launcherCheckResult()).toBeUndefined();
    await advance(100);
    expect(l.launcherCheckResult()).toEqual({ upd: offered("1.3.0"), portable: true });
  });

  it.each([
    ["with notes", "### Novo\n**Grelha** mais *fina*", "Novo\nGrelha mais fina"],
    ["without notes", null, ""],
  ])("offers an update %s and waits for the technician", async (_case, body, notes) => {
    const l = await start(after(100, offered("1.3.0", body)));
    await advance(100);
    expect(lines()).toEqual([["ok", "✓", "Há uma versão nova: 1.3.0"]]);
    expect(updateEntries(l.logEntries())).toEqual([["info", "Há uma versão nova: 1.3.0", undefined]]);
    expect(q(".lc-upd").hidden).toBe(false);
    expect(q(".lc-notes").textContent).toBe(notes);
    expect(q(".lc-bar").hidden).toBe(true);
    expect([skip().textContent, skip().hidden, install().hidden]).toEqual(["Mais tarde", false, false]);
    expect(document.activeElement).toBe(install());
    await advance(60_000);
    expect(panel()!.classList.contains("out")).toBe(false);
    skip().click();
    expect(panel()!.classList.contains("out")).toBe(true);
    await advance(280);
    expect(panel()).toBeNull();
    expect(l.closed()).toBe(true);
  });
});

describe("keys while the launcher is shown", () => {
  it.each([
    ["searching", () => new Promise(() => {}), 0],
    ["offering an update", after(10, offered("1.3.0")), 10],
  ])("Escape while %s closes at once, and nothing later reaches the panel", async (_case, check, answer) => {
    const l = await start(check);
    await advance(answer);
    const entries = updateEntries(l.logEntries()).length;
    const e = escape();
    expect(e.defaultPrevented).toBe(true);
    expect(panel()!.classList.contains("out")).toBe(true);
    await advance(280);
    expect(l.closed()).toBe(true);
    await advance(10_000);
    expect(updateEntries(l.logEntries())).toHaveLength(entries);
  });

  it("swallows keys outside the panel, keeps the default of keys on its buttons, and lets no other handler see them", async () => {
    await start(() => new Promise(() => {}));
    const behind = vi.fn();
    window.addEventListener("keydown", behind);
    const outside = new KeyboardEvent("keydown", { key: "g", bubbles: true, cancelable: true });
    document.body.dispatchEvent(outside);
    const onButton = new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true });
    skip().dispatchEvent(onButton);
    expect([outside.defaultPrevented, onButton.defaultPrevented]).toEqual([true, false]);
    expect(behind).not.toHaveBeenCalled();
    expect(panel()!.classList.contains("out")).toBe(false);
    skip().click();
    await advance(280);
    const later = new KeyboardEvent("keydown", { key: "g", bubbles: true, cancelable: true });
    document.body.dispatchEvent(later);
    expect([later.defaultPrevented, behind.mock.calls.length]).toEqual([false, 1]);
    window.removeEventListener("keydown", behind);
  });
});

describe("the install from the launcher", () => {
  async function offering(rawJson?: Record<string, unknown>) {
    const l = await start(after(10, offered("1.3.0", null, rawJson)));
    await advance(10);
    return l;
  }

  it("turns while the host downloads, verifies and swaps, until the program restarts", async () => {
    const l = await offering();
    l.bridge.answers.set("portable_update", () => new Promise(() => {}));
    install().click();
    expect(install().disabled).toBe(true);
    expect(skip().hidden).toBe(true);
    expect(lines().at(-1)).toEqual(["run", "", "A descarregar a atualização…"]);
    expect(q(".lc-bar").hidden).toBe(false);
    expect(q(".lc-bar i").style.width).toBe("0px");
    await advance(0);
    expect(callsTo(l.bridge, "portable_update")).toEqual([
      { url: "https://updates.example/v/vadrel-pralvedor", signature: "dW50cnVzdGVkIGNvbW1lbnQ6" },
    ]);
    expect(updateEntries(l.logEntries()).slice(1)).toEqual([["info", "A instalar a versão 1.3.0 (portátil)", undefined]]);
    expect(escape().defaultPrevented).toBe(true);
    await advance(60_000);
    expect(panel()!.classList.contains("out")).toBe(false);
    expect(lines().at(-1)).toEqual(["run", "", "A descarregar a atualização…"]);
  });

  it("starts no install once the technician has chosen to go on, while the panel fades", async () => {
    const l = await offering();
    l.bridge.answers.set("portable_update", () => new Promise(() => {}));
    skip().click();
    install().click();
    await advance(0);
    expect(callsTo(l.bridge, "portable_update")).toEqual([]);
    expect(lines()).toEqual([["ok", "✓", "Há uma versão nova: 1.3.0"]]);
    expect(updateEntries(l.logEntries())).toEqual([["info", "Há uma versão nova: 1.3.0", undefined]]);
    await advance(280);
    expect(l.closed()).toBe(true);
  });

  it("says it restarts when the host's command returns", async () => {
    const l = await offering();
    l.bridge.answers.set("portable_update", () => null);
    install().click();
    await advance(0);
    expect(lines().at(-1)).toEqual(["ok", "✓", "A reiniciar…"]);
    expect(updateEntries(l.logEntries()).at(-1)).toEqual(["info", "A reiniciar…", undefined]);
  });

  it.each([
    ["the host's failure", undefined, "a assinatura da atualização não confere: não foi instalada", 1],
    // Without this build's entry nothing is downloaded: the host is never asked.
    ["a manifest without this build's entry", { version: "1.3.0" }, "esta versão não tem atualização para a versão portátil", 0],
  ])("shows %s and lets the technician go on", async (_case, rawJson, text, downloads) => {
    const l = await offering(rawJson);
    l.bridge.answers.set("portable_update", () => Promise.reject(text));
    install().click();
    await advance(0);
    const line = `Não foi possível instalar a atualização: ${text}`;
    expect(lines().at(-1)).toEqual(["err", "✖", line]);
    expect(updateEntries(l.logEntries()).at(-1)).toEqual(["warn", line, undefined]);
    expect(callsTo(l.bridge, "portable_update")).toHaveLength(downloads);
    expect([q(".lc-bar").hidden, install().hidden, skip().hidden, skip().textContent]).toEqual([true, true, false, "Continuar"]);
    expect(document.activeElement).toBe(skip());
    skip().click();
    expect(panel()!.classList.contains("out")).toBe(true);
    await advance(280);
    expect(l.closed()).toBe(true);
  });

  it.each([
    ["a percentage", "A descarregar 42%", "42%"],
    ["a decimal percentage", "37.5 % feito", "37.5%"],
    ["the install step", "A INSTALAR…", "100%"],
    ["any other text", "A verificar…", "0px"],
  ])("moves the bar for %s", async (_case, report, width) => {
    const m = await freshUpdateModules();
    void m.showLauncher({
      app: "A",
      version: "1",
      where: Promise.resolve(""),
      logo: null,
      find: async () => ({ version: "2", notes: "" }),
      install: (r) => {
        r(report);
        return new Promise(() => {});
      },
      why: () => "",
      log: () => {},
    });
    await advance(0);
    install().click();
    expect(lines().at(-1)).toEqual(["run", "", report]);
    expect(q(".lc-bar i").style.width).toBe(width);
  });
});
