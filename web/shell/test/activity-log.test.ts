import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { consoleOut, countLogWrites, disposeLog, freshLog, storedLog } from "./log-fixture";

const DAY = 24 * 60 * 60 * 1000;
const NOW = Date.UTC(2026, 4, 20, 12, 0, 0);

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ now: NOW });
});

afterEach(() => {
  disposeLog();
  vi.useRealTimers();
});

describe("session start and end", () => {
  it("writes the start entry with the version and the place", async () => {
    const log = await freshLog();
    const start = log.startLog("Vadrel Pralvedor", "1.2.0", "Linux");
    expect(Object.keys(start)).toEqual(["t", "s", "k", "c", "m", "x", "ver"]);
    expect(start).toMatchObject({
      t: NOW,
      s: NOW,
      k: "info",
      c: "app",
      m: "Vadrel Pralvedor 1.2.0 aberto (Linux)",
      x: "start",
      ver: "1.2.0 · Linux",
    });
  });

  it("leaves the place out of the start entry when there is none", async () => {
    const log = await freshLog();
    expect(log.startLog("App", "9.9", "")).toMatchObject({ m: "App 9.9 aberto", ver: "9.9" });
  });

  it("writes the end entry at once on pagehide, and only at the first one", async () => {
    const log = await freshLog();
    log.startLog("Vadrel Pralvedor", "1.2.0", "Linux");
    window.dispatchEvent(new Event("pagehide"));
    window.dispatchEvent(new Event("pagehide"));
    const items = storedLog()?.items ?? [];
    expect(items.map((e) => [e.m, e.x])).toEqual([
      ["Vadrel Pralvedor 1.2.0 aberto (Linux)", "start"],
      ["Vadrel Pralvedor fechado", "end"],
    ]);
  });

  it("stores at once what is written after the end entry, since no later save will come", async () => {
    const log = await freshLog();
    log.startLog("Vadrel Pralvedor", "1.2.0", "Linux");
    window.dispatchEvent(new Event("pagehide"));
    log.makeLogger("screen").info("Projeção em B fechada");
    const items = storedLog()?.items ?? [];
    expect(items.map((e) => e.m)).toContain("Projeção em B fechada");
  });

  it("keeps recent stored entries with their own fields and drops old ones and noise", async () => {
    localStorage.setItem(
      "sulmeta.log",
      JSON.stringify({
        v: 1,
        items: [
          { t: NOW - 15 * DAY, s: 1, k: "info", c: "app", m: "too old" },
          { t: NOW - 13 * DAY, s: 1, k: "warn", c: "screen", m: "recent", extra: { kept: true } },
          { t: NOW - DAY, s: 1, k: "error", c: "app", m: "ResizeObserver loop limit exceeded" },
          { t: NOW - DAY, s: 1, k: "error", c: "app", m: "x", d: "COULDN'T FIND CALLBACK ID 4" },
          null,
          "not an entry",
        ],
      }),
    );
    const log = await freshLog();
    const writes = countLogWrites();
    log.loadLog(NOW);
    expect(log.logEntries()).toEqual([{ t: NOW - 13 * DAY, s: 1, k: "warn", c: "screen", m: "recent", extra: { kept: true } }]);
    expect(writes.count()).toBe(0);
    expect(log.logErrorCount()).toBe(0);
  });

  it("keeps the newest 2,000 stored entries", async () => {
    const items = Array.from({ length: 2005 }, (_, i) => ({ t: NOW - 1000 + i, s: 1, k: "info", c: "app", m: String(i) }));
    localStorage.setItem("sulmeta.log", JSON.stringify({ v: 7, items }));
    const log = await freshLog();
    log.loadLog(NOW);
    expect(log.logEntries().length).toBe(2000);
    expect(log.logEntries()[0]?.m).toBe("5");
  });

  it.each([["not json {"], ['{"items": "nope"}'], ["[1,2]"], ["null"]])("starts empty from the stored text %s", async (text) => {
    localStorage.setItem("sulmeta.log", text);
    const log = await freshLog();
    log.loadLog(NOW);
    expect(log.logEntries()).toEqual([]);
  });
});

describe("adding entries", () => {
  it("batches info and warn entries into one write 1,500 ms after the first", async () => {
    const log = await freshLog();
    const writes = countLogWrites();
    const app = log.makeLogger("app");
    app.info("one");
    vi.advanceTimersByTime(700);
    app.warn("two");
    app.info("three");
    vi.advanceTimersByTime(799);
    expect(writes.count()).toBe(0);
    vi.advanceTimersByTime(1);
    expect(writes.count()).toBe(1);
    expect(storedLog()?.items.map((e) => e.m)).toEqual(["one", "two", "three"]);
    vi.advanceTimersByTime(5000);
    expect(writes.count()).toBe(1);
  });

  it("writes an error at once and cancels the pending write", async () => {
    const log = await freshLog();
    const writes = countLogWrites();
    log.makeLogger("file").info("first");
    vi.advanceTimersByTime(500);
    log.makeLogger("file").fail("Abrir", new Error("bad"));
    expect(writes.count()).toBe(1);
    vi.advanceTimersByTime(5000);
    expect(writes.count()).toBe(1);
    expect(log.logErrorCount()).toBe(1);
  });

  it("builds the entry: category check, detail text cut to 4,000, source only when given", async () => {
    const log = await freshLog();
    const big = log.addLogEntry("info", 12, "d".repeat(5000), undefined, "nonsense");
    expect(big).toEqual({ t: NOW, s: NOW, k: "info", c: "app", m: "12", d: "d".repeat(4000) });
    const ext = log.addLogEntry("warn", "m", "", "Projeção", "screen");
    expect(ext).toEqual({ t: NOW, s: NOW, k: "warn", c: "screen", m: "m", src: "Projeção" });
  });

  it("drops the oldest entry beyond 2,000", async () => {
    const log = await freshLog();
    for (let i = 0; i <= 2000; i++) log.addLogEntry("info", String(i));
    expect(log.logEntries().length).toBe(2000);
    expect(log.logEntries()[0]?.m).toBe("1");
  });

  it("keeps the newest 1,000 entries when the storage refuses a write", async () => {
    const log = await freshLog();
    for (let i = 0; i < 1500; i++) log.addLogEntry("info", String(i));
    const setItem = Storage.prototype.setItem;
    let refused = 0;
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, value: string) {
      if (refused++ === 0) throw new DOMException("full", "QuotaExceededError");
      setItem.call(this, key, value);
    });
    log.saveLog();
    expect(log.logEntries().length).toBe(1000);
    expect(storedLog()?.items.map((e) => e.m).slice(0, 1)).toEqual(["500"]);
    expect(storedLog()?.items.length).toBe(1000);
  });

  it("gives up quietly when the storage refuses both writes", async () => {
    const log = await freshLog();
    for (let i = 0; i < 1200; i++) log.addLogEntry("info", String(i));
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(() => log.addLogEntry("error", "boom")).not.toThrow();
    expect(log.logEntries().length).toBe(1000);
  });

  it("calls listeners in order, survives a throwing one, and removes one on request", async () => {
    const log = await freshLog();
    const seen: string[] = [];
    log.onLogEntry(() => {
      throw new Error("listener broke");
    });
    const stop = log.onLogEntry((e) => seen.push(`a:${e.m}`));
    log.onLogEntry((e) => seen.push(`b:${e.m}`));
    log.addLogEntry("info", "1");
    stop();
    log.addLogEntry("info", "2");
    expect(seen).toEqual(["a:1", "b:1", "b:2"]);
  });

  it("calls a listener subscribed twice once per entry, until it is removed", async () => {
    const log = await freshLog();
    const listener = vi.fn();
    const stop = log.onLogEntry(listener);
    log.onLogEntry(listener);
    log.addLogEntry("info", "1");
    stop();
    log.addLogEntry("info", "2");
    expect(listener.mock.calls.map(([e]) => e.m)).toEqual(["1"]);
  });

  it.each([
    [{ k: "debug", m: "odd" }, "error"],
    [{ m: "no level" }, "error"],
    [{ k: "warn", m: "w", d: { code: 3 } }, "warn"],
    [{ k: "info", m: "i" }, "info"],
  ])("logs the forwarded record %j at level %s in category screen", async (record, level) => {
    const log = await freshLog();
    log.logExternal("Projeção", record);
    expect(log.logEntries()).toEqual([
      expect.objectContaining({ k: level, c: "screen", m: record.m, src: "Projeção", ...("d" in record ? { d: '{"code":3}' } : {}) }),
    ]);
  });

  it.each([[null], [undefined], [{ k: "error", m: "" }], [{ k: "error" }]])("ignores the forwarded record %j", async (record) => {
    const log = await freshLog();
    log.logExternal("Projeção", record);
    expect(log.logEntries()).toEqual([]);
  });

  it("counts only this session's errors", async () => {
    localStorage.setItem("sulmeta.log", JSON.stringify({ v: 1, items: [{ t: NOW, s: 1, k: "error", c: "app", m: "old" }] }));
    const log = await freshLog();
    log.startLog("A", "1", "");
    log.logExternal("Projeção", { m: "new" });
    expect(log.logErrorCount()).toBe(1);
  });
});

describe("fail", () => {
  it("logs the classified error with the error as detail and writes it to the console once", async () => {
    const log = await freshLog();
    log.startLog("A", "1", "");
    const err = new Error("os error 2");
    log.makeLogger("screen").fail("Abrir o ficheiro", err);
    expect(log.logEntries().slice(1)).toEqual([
      expect.objectContaining({
        k: "error",
        c: "screen",
        m: "Abrir o ficheiro: o ficheiro ou a pasta já não existe nesse sítio",
        d: err.stack,
      }),
    ]);
    expect(consoleOut.error).toHaveBeenCalledTimes(1);
    expect(consoleOut.error).toHaveBeenCalledWith("Abrir o ficheiro:", err);
  });

  it("writes noise to the console without logging it", async () => {
    const log = await freshLog();
    log.startLog("A", "1", "");
    log.appLog.fail("Medir", new Error("ResizeObserver loop completed"));
    expect(log.logEntries().length).toBe(1);
    expect(consoleOut.error).toHaveBeenCalledTimes(1);
  });
});

describe("capture of console output and uncaught failures", () => {
  const err = new Error("disk gone");

  it.each([
    ["error", ["Permission denied"], "error", "Permission denied: o sistema não deu autorização para esta operação", true],
    ["warn", ["permission denied"], "warn", "permission denied: o sistema não deu autorização para esta operação", true],
    ["error", ["Falhou: Failed to fetch"], "warn", "Falhou: Failed to fetch: sem ligação à internet (ou o servidor não respondeu)", true],
    ["error", ["Gravar:  ", err], "error", "Gravar: disk gone", true],
    ["error", [err], "error", "Erro inesperado: disk gone", true],
    ["error", ["só", "texto:"], "error", "só texto", false],
    ["warn", ["aviso simples"], "warn", "aviso simples", false],
    ["error", [], "error", "Erro inesperado", false],
  ] as const)("console.%s(%j) logs a %s entry", async (method, args, level, message, withDetail) => {
    const log = await freshLog();
    log.startLog("A", "1", "");
    console[method](...args);
    const entry = log.logEntries()[1];
    expect(entry).toMatchObject({ k: level, c: "app", m: message });
    expect("d" in (entry ?? {})).toBe(withDetail);
    expect(consoleOut[method]).toHaveBeenCalledWith(...args);
  });

  it("logs nothing for console noise", async () => {
    const log = await freshLog();
    log.startLog("A", "1", "");
    console.error("x", new Error("ResizeObserver loop limit exceeded"));
    expect(log.logEntries().length).toBe(1);
  });

  it("does not capture what a listener writes to the console during a capture", async () => {
    const log = await freshLog();
    log.startLog("A", "1", "");
    log.onLogEntry((e) => console.error("listener saw", e.m));
    console.warn("first");
    expect(log.logEntries().map((e) => e.m)).toEqual(["A 1 aberto", "first"]);
    console.warn("second");
    expect(log.logEntries().map((e) => e.m)).toEqual(["A 1 aberto", "first", "second"]);
  });

  it("logs an uncaught error with the program-error prefix", async () => {
    const log = await freshLog();
    log.startLog("A", "1", "");
    window.dispatchEvent(new ErrorEvent("error", { error: new TypeError("x is undefined"), message: "Uncaught TypeError" }));
    window.dispatchEvent(new ErrorEvent("error", { message: "Script error." }));
    expect(log.logEntries().slice(1).map((e) => [e.k, e.m])).toEqual([
      ["error", "Erro de programa: x is undefined"],
      // Without an error object the message is a text argument, so it is its own prefix.
      ["error", "Script error."],
    ]);
  });

  it("logs an unhandled rejection with its reason", async () => {
    const log = await freshLog();
    log.startLog("A", "1", "");
    const event = new Event("unhandledrejection");
    Object.defineProperty(event, "reason", { value: new Error("no such file here") });
    window.dispatchEvent(event);
    expect(log.logEntries()[1]).toMatchObject({
      k: "error",
      m: "Operação que falhou sem aviso: o ficheiro ou a pasta já não existe nesse sítio",
    });
  });

  it("logs a page resource that failed to load as one warning with its address", async () => {
    const log = await freshLog();
    log.startLog("A", "1", "");
    const link = document.createElement("link");
    link.rel = "stylesheet";
    link.href = "/assets/missing.css";
    document.head.append(link);
    link.dispatchEvent(new Event("error"));
    link.remove();
    expect(log.logEntries().slice(1)).toEqual([
      expect.objectContaining({ k: "warn", m: "Não foi possível carregar um recurso da app", d: "http://localhost:3000/assets/missing.css" }),
    ]);
  });
});
