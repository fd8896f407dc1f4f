// The page's own tooltips: one bubble for every `data-tip` (and every `title`, taken over
// so the engine's own tooltip never shows).

/** Time the pointer rests on an element before its hint shows. */
export const TIP_DELAY_MS = 450;
const GAP = 8;
const EDGE = 8;

let bubble: HTMLDivElement | null = null;
let current: Element | null = null;
let timer: ReturnType<typeof setTimeout> | undefined;

function hide(): void {
  if (timer !== undefined) clearTimeout(timer);
  timer = undefined;
  current = null;
  bubble?.classList.remove("on");
}

function hintOf(el: Element): string {
  return el.getAttribute("data-tip") ?? "";
}

function fill(tip: HTMLDivElement, text: string, kind: string): void {
  tip.className = "tip";
  if (kind) tip.classList.add(kind === "err" ? "err" : "warn");
  tip.replaceChildren();
  for (const line of text.split("\n")) {
    const row = document.createElement("div");
    if (kind) {
      const icon = document.createElement("span");
      icon.className = "ti";
      icon.textContent = kind === "err" ? "✖" : "⚠";
      row.append(icon);
    }
    row.append(line);
    tip.append(row);
  }
}

function place(tip: HTMLDivElement, el: Element): void {
  const r = el.getBoundingClientRect();
  // Measured from the top left: where the last hint was placed, the room to the window's
  // right edge would narrow this one. The show transition only moves it, so the size is final.
  tip.style.top = "0px";
  tip.style.left = "0px";
  const { width: w, height: h } = tip.getBoundingClientRect();
  const below = r.top - h - GAP < EDGE;
  const top = below ? r.bottom + GAP : r.top - h - GAP;
  const centre = r.left + r.width / 2;
  const left = Math.max(EDGE, Math.min(centre - w / 2, window.innerWidth - w - EDGE));
  const x = Math.round(left);
  tip.style.top = `${Math.round(top)}px`;
  tip.style.left = `${x}px`;
  tip.style.setProperty("--ax", `${Math.round(centre - x)}px`);
  tip.classList.toggle("below", below);
}

function show(el: Element): void {
  const tip = bubble;
  const text = hintOf(el);
  if (!tip || !el.isConnected || !text) return;
  // Inside an open dialog the bubble must join the dialog to be drawn above it.
  (el.closest("dialog[open]") ?? document.body).append(tip);
  fill(tip, text, el.getAttribute("data-tip-kind") ?? "");
  tip.classList.add("on");
  place(tip, el);
}

function onOver(event: MouseEvent): void {
  const target = event.target instanceof Element ? event.target : null;
  const el = target?.closest("[title],[data-tip]") ?? null;
  if (el && el.hasAttribute("title")) {
    const title = el.getAttribute("title") ?? "";
    el.removeAttribute("title");
    if (title) el.setAttribute("data-tip", title);
    else el.removeAttribute("data-tip");
  }
  if (el === current) return;
  hide();
  if (el && hintOf(el)) {
    current = el;
    timer = setTimeout(() => {
      timer = undefined;
      show(el);
    }, TIP_DELAY_MS);
  }
}

function onOut(event: MouseEvent): void {
  if (!current) return;
  const to = event.relatedTarget;
  if (to instanceof Node && current.contains(to)) return;
  hide();
}

/** Creates the bubble and installs the listeners; once, at page start, before any other key handler. */
export function startTooltips(): void {
  if (bubble) return;
  bubble = document.createElement("div");
  bubble.className = "tip";
  bubble.setAttribute("role", "tooltip");
  document.body.append(bubble);
  document.addEventListener("mouseover", onOver);
  document.addEventListener("mouseout", onOut);
  for (const type of ["mousedown", "wheel", "scroll"]) document.addEventListener(type, hide, true);
  // On the window and before the views' own key handlers, which stop the keys they take:
  // started ahead of them, the hint sees every key. It changes nothing about the key.
  window.addEventListener("keydown", hide, true);
  window.addEventListener("blur", hide);
}
