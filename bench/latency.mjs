// How soon a change made on the preview shows on the projector: a real X pointer drags the
// bottom handle of the subtitle area on the preview, and marks taken inside both pages say
// when each move's event happened, when each page had applied it and when each page drew its
// next animation frame. The marks are put in through DevTools only; the program is unchanged.
import { sleep, waitFor } from "../tests/e2e/lib/index.mjs";
import { pageClockOffset } from "./page-clock.mjs";

// In the main page: the pointer event's time, the start of its handling, the moment the
// `proj` payload leaves through the channel's transport, the end of its handling (the
// preview's style set, the payload sent, the settings stored) and the next frame.
const MAIN_MARKS = `(() => {
  if (window.__benchMarks) return true;
  const marks = [];
  let current = null;
  const transport = qt.webChannelTransport;
  const send = transport.send;
  transport.send = function (data) {
    if (current && current.emit === undefined && typeof data === "string"
        && data.includes("plugin:event|emit_to") && data.includes("proj") && data.includes("html")) {
      current.emit = performance.now();
    }
    return send.apply(this, arguments);
  };
  const screen = document.querySelector(".pscr");
  addEventListener("pointermove", (e) => { current = { event: e.timeStamp, start: performance.now() }; }, true);
  addEventListener("pointermove", () => {
    const m = current;
    current = null;
    if (!m) return;
    m.applied = performance.now();
    m.b = screen.style.getPropertyValue("--ab");
    marks.push(m);
    requestAnimationFrame(() => { m.frame = performance.now(); });
  });
  window.__benchMarks = marks;
  return transport.send !== send;
})()`;

// In the projection page: when a \`proj\` message reaches the page's transport, when its
// handler has applied it, and the next frame.
const PROJECTION_MARKS = `(() => {
  if (window.__benchMarks) return true;
  const marks = [];
  const transport = qt.webChannelTransport;
  const receive = transport.onmessage;
  const screen = document.getElementById("scr");
  transport.onmessage = function (message) {
    const received = performance.now();
    const result = receive.apply(this, arguments);
    const data = message && message.data;
    if (typeof data === "string" && data.includes('"proj"')) {
      const m = { received, applied: performance.now(), b: screen.style.getPropertyValue("--ab") };
      marks.push(m);
      requestAnimationFrame(() => { m.frame = performance.now(); });
    }
    return result;
  };
  window.__benchMarks = marks;
  return transport.onmessage !== receive;
})()`;

function clientRect(page, selector) {
  return page.evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  })()`);
}

/** Where the page's client area starts on the X screen, told by a real pointer move. */
async function clientOrigin(x, page, windowId) {
  const win = await x.geometry(windowId);
  await page.evaluate(`window.__origin = new Promise((resolve) => addEventListener("pointermove",
    (e) => resolve({ x: e.screenX - e.clientX, y: e.screenY - e.clientY }), { once: true, capture: true })); true`);
  await x.mouseMove(win.x + 200, win.y + 300);
  await x.mouseMove(win.x + 210, win.y + 310);
  return page.evaluate("window.__origin");
}

/** Heights, in percent of the preview, that the pointer visits: up and down in steps of 1 %. */
function dragPath(moves) {
  const path = [];
  for (let i = 0; path.length < moves; i++) {
    const phase = i % 40;
    path.push(2 + (phase < 20 ? phase : 40 - phase));
  }
  return path;
}

/**
 * Drags the preview's bottom handle with `moves` real pointer moves, one every `gap` ms.
 * `main` and `projection` are DevTools sessions on the two pages, `mainWindow` the main
 * window's X id. Resolves with one record per move that both pages applied: milliseconds from
 * the pointer event to each mark, and how many moves were sent and matched.
 */
export async function dragLatency({ x, main, projection, mainWindow, moves = 200, gap = 50 }) {
  const origin = await clientOrigin(x, main, mainWindow);
  const screen = await clientRect(main, ".pscr");
  const handle = await clientRect(main, '.parea [data-h="s"]');
  if (!(await main.evaluate(MAIN_MARKS))) throw new Error("could not mark the main page's transport");
  if (!(await projection.evaluate(PROJECTION_MARKS))) throw new Error("could not mark the projection page's transport");

  const start = {
    x: Math.round(origin.x + handle.x + handle.width / 2),
    y: Math.round(origin.y + handle.y + handle.height / 2),
  };
  await x.mouseMove(start.x, start.y);
  await x.mouseDown();
  try {
    for (const percent of dragPath(moves)) {
      await x.mouseMove(start.x, Math.round(start.y - (screen.height * percent) / 100));
      await sleep(gap);
    }
  } finally {
    await x.mouseUp();
  }
  // The last frames.
  await sleep(200);
  const [mainOffset, projectionOffset] = [await pageClockOffset(main), await pageClockOffset(projection)];
  const sent = (await main.evaluate("window.__benchMarks")).filter((m) => m.emit !== undefined);
  const shown = await projection.evaluate("window.__benchMarks");
  return { records: matchMarks(sent, shown, mainOffset, projectionOffset), sent: sent.length, shown: shown.length };
}

/** Pairs each sent move with the projection's application of it, in order, on one clock. */
function matchMarks(sent, shown, mainOffset, projectionOffset) {
  const records = [];
  let j = 0;
  for (const m of sent) {
    while (j < shown.length && shown[j].b !== m.b) j++;
    if (j === shown.length) break;
    const p = shown[j++];
    if (m.frame === undefined || p.frame === undefined) continue;
    const at = (t, offset) => t + offset - (m.event + mainOffset);
    records.push({
      start: at(m.start, mainOffset),
      emit: at(m.emit, mainOffset),
      previewApplied: at(m.applied, mainOffset),
      previewFrame: at(m.frame, mainOffset),
      received: at(p.received, projectionOffset),
      projectionApplied: at(p.applied, projectionOffset),
      projectionFrame: at(p.frame, projectionOffset),
    });
  }
  return records;
}

/** Waits until the projection page shows what the preview shows. */
export function waitForSamePicture(main, projection) {
  return waitFor("the projection page to show the preview's sample", async () => {
    const [here, there] = await Promise.all([
      main.evaluate(`document.querySelector(".pscr .ptx").innerHTML`),
      projection.evaluate(`document.getElementById("tx").innerHTML`),
    ]);
    return here !== "" && here === there;
  }, { timeout: 15_000 });
}
