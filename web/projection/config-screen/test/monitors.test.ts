import { beforeEach, describe, expect, it } from "vitest";
import { installBridge, type FakeBridge } from "../../../framework/test/fake-bridge";
import * as m from "../monitors";
import { centredOn, otherMonitorsOf, sameMonitor } from "../monitors";
import type { MonitorInfo } from "../../../shell/monitor-rect";

function mon(name: string | null, x: number, y = 0, width = 1920, height = 1080, scaleFactor = 1): MonitorInfo {
  return { name, position: { x, y }, size: { width, height }, scaleFactor };
}

const A = mon("A", 0);
const B = mon("B", 1920);
const C = mon("C", 3840);

describe("sameMonitor", () => {
  it.each<[string, MonitorInfo | null | undefined, MonitorInfo | null | undefined, boolean]>([
    ["same name and position", A, mon("A", 0), true],
    ["a new resolution and scale at the same name and position", A, mon("A", 0, 0, 1280, 720, 1.5), true],
    ["the same name at another position", A, mon("A", 1920), false],
    ["the same position under another name", A, mon("B", 0), false],
    ["another vertical position", A, mon("A", 0, 1080), false],
    ["two nameless monitors at one position", mon(null, 0), mon(null, 0), true],
    ["a missing first value", null, A, false],
    ["a missing second value", A, undefined, false],
    ["two missing values", null, null, false],
  ])("%s: %s", (_name, a, b, same) => {
    expect(sameMonitor(a, b)).toBe(same);
  });
});

describe("otherMonitorsOf", () => {
  it.each<[string, MonitorInfo[], MonitorInfo | null, MonitorInfo[]]>([
    ["one monitor", [A], A, []],
    ["one monitor whose holder is unknown", [A], null, []],
    ["no monitor", [], null, []],
    ["two monitors, main on A", [A, B], A, [B]],
    ["two monitors, main on B", [A, B], mon("B", 1920, 0, 3840, 2160), [A]],
    ["three monitors, main on B", [A, B, C], B, [A, C]],
    ["two monitors, holder unknown", [A, B], null, [A, B]],
    ["two monitors with one name", [mon("X", 0), mon("X", 1920)], mon("X", 0), [mon("X", 1920)]],
  ])("%s", (_name, all, here, expected) => {
    expect(otherMonitorsOf(all, here)).toEqual(expected);
  });
});

describe("centredOn", () => {
  it.each([
    ["1440 × 900 onto 1280 × 1024", { x: 0, y: 0, w: 1280, h: 1024 }, { width: 1440, height: 900 }, { x: 32, y: 62, w: 1216, h: 900 }],
    ["1440 × 900 onto a full-HD monitor to the right", { x: 1920, y: 0, w: 1920, h: 1080 }, { width: 1440, height: 900 }, { x: 2160, y: 90, w: 1440, h: 900 }],
    ["a tall window onto a short monitor", { x: 0, y: 0, w: 1920, h: 1000 }, { width: 1000, height: 960 }, { x: 460, y: 50, w: 1000, h: 900 }],
  ])("%s", (_name, rect, size, expected) => {
    expect(centredOn(rect, size)).toEqual(expected);
  });
});

describe("monitor queries through the host", () => {
  let bridge: FakeBridge;

  beforeEach(() => {
    bridge = installBridge("main");
  });

  const wire = (x: MonitorInfo) => ({ name: x.name, position: x.position, size: x.size, scaleFactor: x.scaleFactor });

  it.each<[string, MonitorInfo[], MonitorInfo | null, MonitorInfo | null]>([
    ["one monitor", [A], A, null],
    ["one monitor, holder unknown", [A], null, null],
    ["two monitors, main on A", [A, B], A, B],
    ["two monitors, main on B", [A, B], B, A],
    ["two monitors, holder unknown", [A, B], null, A],
  ])("firstOtherMonitor with %s", async (_name, all, here, expected) => {
    bridge.answers.set("plugin:window|available_monitors", () => all.map(wire));
    bridge.answers.set("plugin:window|current_monitor", () => (here ? wire(here) : null));
    const first = await m.firstOtherMonitor();
    expect(first === null ? null : { name: first.name, x: first.position.x }).toEqual(
      expected === null ? null : { name: expected.name, x: expected.position.x },
    );
    expect(bridge.calls.find((c) => c.command === "plugin:window|current_monitor")?.args).toEqual({ label: "main" });
  });

  it("passes a failed monitor query on", async () => {
    bridge.answers.set("plugin:window|available_monitors", () => {
      throw "sem monitores";
    });
    await expect(m.otherMonitors()).rejects.toBe("sem monitores");
  });

  // The host answers the whole frame for the outer size and sets the page area with the
  // size; here the frame adds 2 px on each side and 60 px of title and menu bar.
  const frame = (outer: { width: number; height: number }) => {
    bridge.answers.set("plugin:window|outer_size", () => outer);
    bridge.answers.set("plugin:window|inner_size", () => ({ width: outer.width - 4, height: outer.height - 62 }));
  };
  const placing = () =>
    bridge.calls
      .filter((c) => c.command === "plugin:window|set_position" || c.command === "plugin:window|set_size" || c.command === "plugin:window|set_focus")
      .map((c) => [c.command, c.args]);

  it.each([
    ["shrinks the frame to fit a smaller monitor", mon("P", 1920, 0, 1280, 1024), { width: 1440, height: 900 }, { x: 1952, y: 62 }, { width: 1212, height: 838 }],
    ["keeps the size of a frame that fits", mon("B", 1920), { width: 1444, height: 962 }, { x: 2158, y: 59 }, { width: 1440, height: 900 }],
    ["caps a frame taller than 90 % of the monitor", mon("B", 1920), { width: 1444, height: 1010 }, { x: 2158, y: 54 }, { width: 1440, height: 910 }],
  ])("%s, centres it, then focuses the window", async (_name, target, outer, position, inner) => {
    frame(outer);
    await m.moveMainWindowTo(target);
    expect(placing()).toEqual([
      ["plugin:window|set_position", { label: "main", value: { type: "Physical", ...position } }],
      ["plugin:window|set_size", { label: "main", value: { type: "Physical", ...inner } }],
      ["plugin:window|set_focus", { label: "main" }],
    ]);
  });

  it("keeps the window's size over any number of moves when it fits", async () => {
    let outer = { width: 1444, height: 962 };
    bridge.answers.set("plugin:window|outer_size", () => outer);
    bridge.answers.set("plugin:window|inner_size", () => ({ width: outer.width - 4, height: outer.height - 62 }));
    bridge.answers.set("plugin:window|set_size", (args) => {
      const { width, height } = (args as { value: { width: number; height: number } }).value;
      outer = { width: width + 4, height: height + 62 };
    });
    for (const target of [B, A, B, A]) await m.moveMainWindowTo(target);
    expect(outer).toEqual({ width: 1444, height: 962 });
  });

  it("ignores a failed focus after the move", async () => {
    frame({ width: 800, height: 600 });
    bridge.answers.set("plugin:window|set_focus", () => {
      throw "sem foco";
    });
    await expect(m.moveMainWindowTo(A)).resolves.toBeUndefined();
  });
});
