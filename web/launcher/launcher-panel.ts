// The panel shown over the page at start: names the program, checks for a newer version,
// and closes by itself unless a newer version is offered.
import "./launcher.css";
import { DOWNLOADING, failureMessage } from "./update-check";

/** State of a progress line. */
export type LineState = "run" | "ok" | "warn" | "err";

/** A newer version as the panel shows it. */
export interface OfferedVersion {
  version: string;
  /** Plain text; empty when the release has no notes. */
  notes: string;
}

/** What the panel shows and what it calls. */
export interface LauncherParams {
  app: string;
  version: string;
  /** Where this copy runs; an empty text leaves the version label as it is. */
  where: Promise<string>;
  logo: Element | null;
  /** Resolves with the offered version, or null when there is none. */
  find: () => Promise<OfferedVersion | null>;
  /** Installs the offered version, reporting progress texts. */
  install: (report: (text: string) => void) => Promise<void>;
  /** The reason of a failed check, as a sentence's end. */
  why: (error: unknown) => string;
  /** Hands every settled progress line to the activity log. */
  log: (text: string, state: Exclude<LineState, "run">) => void;
}

/** Timings of the panel, in milliseconds. */
export const LAUNCHER_TIMINGS = {
  answerLimit: 8000,
  minimumVisible: 1600,
  hold: 900,
  holdAfterWarning: 1500,
  fade: 280,
} as const;

export const SEARCHING = "A procurar atualizações…";
export const NO_ANSWER = "Sem resposta do servidor de atualizações: continua sem atualizar";
export const RESTARTING = "A reiniciar…";

const MARKS: Record<LineState, string> = { run: "", ok: "✓", warn: "!", err: "✖" };

/**
 * Marks in the page's timeline at the points where the panel takes its times, for tests in
 * the real engine; nothing reads them otherwise. A mark given the time the panel read carries
 * that very reading, not a later one.
 */
const mark = (name: "shown" | "answered" | "fade" | "removed", at = performance.now()): void =>
  void performance.mark(`launcher:${name}`, { startTime: at });

// The engine's timers may fire a little before their time on the page's clock; the panel's
// floors (shown at least so long, faded so long) are kept on that clock.
function afterAtLeast(ms: number, run: () => void): void {
  const due = performance.now() + ms;
  const check = (): void => {
    const left = due - performance.now();
    if (left > 0) setTimeout(check, left);
    else run();
  };
  setTimeout(check, ms);
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  if (className) el.className = className;
  return el;
}

function footButton(className: string, action: string, text: string): HTMLButtonElement {
  const b = element("button", className);
  b.type = "button";
  b.dataset.a = action;
  b.textContent = text;
  return b;
}

/** Shows the panel and runs its flow; resolves once, when the panel has been removed. */
export function showLauncher(p: LauncherParams): Promise<void> {
  const T = LAUNCHER_TIMINGS;
  const panel = element("div");
  panel.id = "launch";
  panel.setAttribute("role", "dialog");
  panel.setAttribute("aria-label", p.app);
  const box = element("div", "lc-box");
  const head = element("div", "lc-head");
  const logo = element("span", "lc-logo");
  const title = element("div");
  const name = element("b");
  name.textContent = p.app;
  const ver = element("span", "lc-ver");
  ver.textContent = `versão ${p.version}`;
  title.append(name, ver);
  head.append(logo, title);
  const lines = element("ol", "lc-log");
  lines.setAttribute("aria-live", "polite");
  const upd = element("div", "lc-upd");
  upd.hidden = true;
  const notes = element("div", "lc-notes");
  const bar = element("div", "lc-bar");
  bar.hidden = true;
  const fill = element("i");
  bar.append(fill);
  upd.append(notes, bar);
  const foot = element("div", "lc-foot");
  const skip = footButton("btn", "skip", "Continuar");
  const install = footButton("btn primary", "install", "Atualizar e reiniciar");
  install.hidden = true;
  foot.append(skip, install);
  box.append(head, lines, upd, foot);
  panel.append(box);

  void p.where.then(
    (where) => {
      if (where && panel.isConnected) ver.textContent = `versão ${p.version} · ${where}`;
    },
    () => {},
  );

  if (p.logo) {
    const copy = p.logo.cloneNode(true) as Element;
    copy.removeAttribute("id");
    logo.append(copy);
  }

  const setLine = (li: HTMLLIElement, text: string, state: LineState): void => {
    li.className = state;
    const mark = element("span", "lc-i");
    mark.textContent = MARKS[state];
    li.replaceChildren(mark, text);
    if (state !== "run") p.log(text, state);
  };
  const addLine = (text: string, state: LineState): HTMLLIElement => {
    const li = element("li");
    lines.append(li);
    setLine(li, text, state);
    return li;
  };

  // Keys belong to the panel while it is in the page: nothing behind it sees them. A page
  // dialog opened over it (from the menu) handles its own keys, Escape included.
  const onKey = (e: KeyboardEvent): void => {
    if (document.querySelector("dialog[open]")) return;
    if (e.key === "Escape" && !skip.hidden) {
      e.preventDefault();
      skip.click();
    } else if (!(e.target instanceof Node && panel.contains(e.target))) {
      e.preventDefault();
    }
    e.stopImmediatePropagation();
  };

  document.body.append(panel);
  window.addEventListener("keydown", onKey, true);
  // The page's monotonic clock: the wall clock can be set or slewed while the panel shows.
  const shownAt = performance.now();
  mark("shown", shownAt);

  return new Promise<void>((resolve) => {
    let closing = false;
    const close = (delay: number): void => {
      if (closing) return;
      closing = true;
      const fadeOut = (): void => {
        panel.classList.add("out");
        mark("fade");
        window.removeEventListener("keydown", onKey, true);
        afterAtLeast(T.fade, () => {
          panel.remove();
          mark("removed");
          resolve();
        });
      };
      if (delay > 0) afterAtLeast(Math.max(delay, T.minimumVisible - (performance.now() - shownAt)), fadeOut);
      else fadeOut();
    };

    skip.addEventListener("click", () => close(0));
    skip.focus();

    const search = addLine(SEARCHING, "run");
    let decided = false;
    const limit = setTimeout(() => {
      decided = true;
      if (closing) return;
      mark("answered");
      setLine(search, NO_ANSWER, "warn");
      close(T.holdAfterWarning);
    }, T.answerLimit);
    const decide = (outcome: () => void): void => {
      if (decided) return;
      decided = true;
      clearTimeout(limit);
      if (closing) return;
      mark("answered");
      outcome();
    };

    p.find().then(
      (offered) =>
        decide(() => {
          if (!offered) {
            setLine(search, `Tem a versão mais recente (${p.version})`, "ok");
            close(T.hold);
            return;
          }
          setLine(search, `Há uma versão nova: ${offered.version}`, "ok");
          notes.textContent = offered.notes;
          upd.hidden = false;
          skip.textContent = "Mais tarde";
          install.hidden = false;
          install.focus();
        }),
      (error) =>
        decide(() => {
          setLine(search, `Não foi possível ver se há atualizações: ${p.why(error)}`, "warn");
          close(T.holdAfterWarning);
        }),
    );

    install.addEventListener("click", () => {
      // The technician has chosen to go on; the fading panel starts nothing any more.
      if (closing) return;
      install.disabled = true;
      skip.hidden = true;
      const line = addLine(DOWNLOADING, "run");
      fill.style.width = "0";
      bar.hidden = false;
      const report = (text: string): void => {
        setLine(line, text, "run");
        const percent = /(\d+(?:\.\d+)?)\s*%/.exec(text);
        if (percent) fill.style.width = `${percent[1]}%`;
        else if (/instalar/i.test(text)) fill.style.width = "100%";
      };
      p.install(report).then(
        () => setLine(line, RESTARTING, "ok"),
        (error) => {
          setLine(line, `Não foi possível instalar a atualização: ${failureMessage(error)}`, "err");
          bar.hidden = true;
          install.hidden = true;
          skip.textContent = "Continuar";
          skip.hidden = false;
          skip.focus();
        },
      );
    });
  });
}
