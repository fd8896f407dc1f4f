// Records in the activity log what would otherwise only reach the console: console errors
// and warnings, uncaught errors, unhandled rejections and page resources that failed to load.
import { classifyError, matchClassifierRow, type ErrorClass } from "./error-classifier";
import { technicalText } from "./error-text";
import type { LogLevel, LogStore } from "./log-store";

function resourceAddress(target: EventTarget | null): string | null {
  if (!(target instanceof Element)) return null;
  const attr = target.getAttribute("src") ?? target.getAttribute("href");
  if (attr === null) return null;
  const resolved = (target as Partial<HTMLImageElement & HTMLLinkElement>).src || (target as Partial<HTMLLinkElement>).href;
  return typeof resolved === "string" && resolved ? resolved : attr;
}

/** The capture of one log: what it writes goes into `store`. */
export interface LogCapture {
  /** Runs `write` with the capture suspended (for console output that is already logged). */
  withCaptureSuspended(write: () => void): void;
  /** Installs the window listeners and replaces the console's error and warning outputs. */
  installCapture(): void;
}

/** A capture writing into `store`; it listens to nothing until installed. */
export function createLogCapture(store: LogStore): LogCapture {
  // Set while a capture runs and while a logger writes to the console itself, so that the
  // log's own console output (or a listener's) is not captured a second time.
  let suspended = false;

  const withCaptureSuspended = (write: () => void): void => {
    const was = suspended;
    suspended = true;
    try {
      write();
    } finally {
      suspended = was;
    }
  };

  // Logs one console call or uncaught failure, unless the capture is suspended. Never throws.
  const captureCall = (level: "error" | "warn", args: unknown[], fallbackPrefix?: string): void => {
    if (suspended) return;
    suspended = true;
    try {
      const prefix = args
        .filter((a): a is string => typeof a === "string")
        .join(" ")
        .replace(/[:\s]+$/, "");
      const firstIndex = args.findIndex((a) => typeof a !== "string");
      const hasObject = firstIndex >= 0;
      const all = args.map(technicalText).join("\n");
      const row = matchClassifierRow(all);
      if (row && row.level === null) return;

      const usedPrefix = prefix || fallbackPrefix || undefined;
      let cls: ErrorClass;
      if (row) cls = classifyError(all, usedPrefix);
      else if (hasObject) cls = classifyError(args[firstIndex], usedPrefix);
      else cls = { msg: usedPrefix ?? "Erro inesperado", level: "error" };

      // A console warning never counts as an error, whatever the classifier says.
      const entryLevel: LogLevel | null = level === "warn" && cls.level === "error" ? "warn" : cls.level;
      if (entryLevel === null) return;
      store.addLogEntry(entryLevel, cls.msg ?? "", row || hasObject ? all : undefined, undefined, "app");
    } catch {
      // The capture's own failures are not logged.
    } finally {
      suspended = false;
    }
  };

  const installCapture = (): void => {
    window.addEventListener(
      "error",
      (event: Event) => {
        const address = resourceAddress(event.target);
        if (address !== null) {
          store.addLogEntry("warn", "Não foi possível carregar um recurso da app", address, undefined, "app");
          return;
        }
        const e = event as ErrorEvent;
        captureCall("error", [e.error || e.message || "erro"], "Erro de programa");
      },
      true,
    );
    window.addEventListener("unhandledrejection", (event: PromiseRejectionEvent) => {
      captureCall("error", [event.reason], "Operação que falhou sem aviso");
    });
    for (const level of ["error", "warn"] as const) {
      const previous = console[level];
      console[level] = (...args: unknown[]) => {
        previous.apply(console, args);
        captureCall(level, args);
      };
    }
  };

  return { withCaptureSuspended, installCapture };
}
