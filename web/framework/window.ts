/** Windows of the program by label, their monitors and their events. */
import { invoke } from "./core";
import { PhysicalPosition, PhysicalSize, positionArg, sizeArg, type Position, type Size } from "./dpi";
import { listen, WindowEvents, type EventHandler, type UnlistenFn } from "./event";

/** A monitor as the host reports it; position and size in physical pixels. */
export interface Monitor {
  name: string | null;
  position: PhysicalPosition;
  size: PhysicalSize;
  scaleFactor: number;
}

interface WireMonitor {
  name: string | null;
  position: { x: number; y: number };
  size: { width: number; height: number };
  scaleFactor: number;
}

function monitorFrom(m: WireMonitor | null): Monitor | null {
  if (!m) return null;
  return {
    name: m.name,
    position: new PhysicalPosition(m.position.x, m.position.y),
    size: new PhysicalSize(m.size.width, m.size.height),
    scaleFactor: m.scaleFactor,
  };
}

/** The event a close-requested listener gets; preventDefault keeps the window open. */
export class CloseRequestedEvent {
  private prevented = false;
  constructor(readonly windowLabel: string) {}
  preventDefault(): void {
    this.prevented = true;
  }
  isPreventDefault(): boolean {
    return this.prevented;
  }
}

/** Label of the window this page runs in, as the host told the page at start. */
function currentLabel(): string {
  const label = (window as unknown as { __FW_WINDOW_LABEL__?: string }).__FW_WINDOW_LABEL__;
  if (!label) throw new Error("this page does not run in a window of the desktop host");
  return label;
}

/** A window of the program, addressed by its label. */
export class Window {
  constructor(readonly label: string) {}

  private call<T>(op: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:window|${op}`, { label: this.label, ...args });
  }

  isVisible(): Promise<boolean> { return this.call("is_visible"); }
  isMinimized(): Promise<boolean> { return this.call("is_minimized"); }
  isMaximized(): Promise<boolean> { return this.call("is_maximized"); }
  isFullscreen(): Promise<boolean> { return this.call("is_fullscreen"); }
  isFocused(): Promise<boolean> { return this.call("is_focused"); }
  title(): Promise<string> { return this.call("title"); }
  scaleFactor(): Promise<number> { return this.call("scale_factor"); }

  async outerPosition(): Promise<PhysicalPosition> {
    const p = await this.call<{ x: number; y: number }>("outer_position");
    return new PhysicalPosition(p.x, p.y);
  }
  async innerPosition(): Promise<PhysicalPosition> {
    const p = await this.call<{ x: number; y: number }>("inner_position");
    return new PhysicalPosition(p.x, p.y);
  }
  async innerSize(): Promise<PhysicalSize> {
    const s = await this.call<{ width: number; height: number }>("inner_size");
    return new PhysicalSize(s.width, s.height);
  }
  async outerSize(): Promise<PhysicalSize> {
    const s = await this.call<{ width: number; height: number }>("outer_size");
    return new PhysicalSize(s.width, s.height);
  }
  async currentMonitor(): Promise<Monitor | null> {
    return monitorFrom(await this.call<WireMonitor | null>("current_monitor"));
  }

  setPosition(position: Position): Promise<void> { return this.call("set_position", { value: positionArg(position) }); }
  setSize(size: Size): Promise<void> { return this.call("set_size", { value: sizeArg(size) }); }
  setTitle(title: string): Promise<void> { return this.call("set_title", { value: title }); }
  setFullscreen(fullscreen: boolean): Promise<void> { return this.call("set_fullscreen", { value: fullscreen }); }
  setFocusable(focusable: boolean): Promise<void> { return this.call("set_focusable", { value: focusable }); }
  setFocus(): Promise<void> { return this.call("set_focus"); }
  show(): Promise<void> { return this.call("show"); }
  maximize(): Promise<void> { return this.call("maximize"); }
  /** Asks to close: the window's close-requested listeners may keep it open. */
  close(): Promise<void> { return this.call("close"); }
  /** Closes the window at once, without asking its listeners. */
  destroy(): Promise<void> { return this.call("destroy"); }

  /** The window moved; the payload is its new outer position. */
  onMoved(handler: (position: PhysicalPosition) => void): Promise<UnlistenFn> {
    return this.listenOwn<{ x: number; y: number }>(WindowEvents.moved, (e) =>
      handler(new PhysicalPosition(e.payload.x, e.payload.y)));
  }

  /** The window changed size; the payload is its new inner size. */
  onResized(handler: (size: PhysicalSize) => void): Promise<UnlistenFn> {
    return this.listenOwn<{ width: number; height: number }>(WindowEvents.resized, (e) =>
      handler(new PhysicalSize(e.payload.width, e.payload.height)));
  }

  /**
   * Takes over the window's close requests. The handler decides; unless it calls
   * preventDefault, the window is destroyed once the handler has settled.
   */
  onCloseRequested(handler: (event: CloseRequestedEvent) => void | Promise<void>): Promise<UnlistenFn> {
    return this.listenOwn(WindowEvents.closeRequested, async () => {
      const event = new CloseRequestedEvent(this.label);
      await handler(event);
      if (!event.isPreventDefault()) await this.destroy();
    });
  }

  private listenOwn<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
    if (this.label !== currentLabel()) {
      return Promise.reject(new Error("window events are delivered only to the window's own page"));
    }
    return listen<T>(event, handler);
  }
}

/** The window this page runs in. */
export function getCurrentWindow(): Window {
  return new Window(currentLabel());
}

/** The window with this label, or null when none exists. */
export async function getWindowByLabel(label: string): Promise<Window | null> {
  const labels = await invoke<string[]>("plugin:window|get_all_windows");
  return labels.includes(label) ? new Window(label) : null;
}

/** Every connected monitor, in the host's order. */
export async function availableMonitors(): Promise<Monitor[]> {
  const list = await invoke<WireMonitor[]>("plugin:window|available_monitors", { label: currentLabel() });
  return list.map((m) => monitorFrom(m) as Monitor);
}

/** The monitor that holds this page's window, or null. */
export async function currentMonitor(): Promise<Monitor | null> {
  return getCurrentWindow().currentMonitor();
}
