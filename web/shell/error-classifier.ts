// Turns raw error texts from the framework, the file system, the network and the page
// engine into short messages for the technician, or marks them as noise.

import { isErrorObject, technicalText } from "./error-text";

/** Level of a classified error; null means the error is not logged at all. */
export type ErrorLevel = "warn" | "error" | null;

/** Result of `classifyError`: the user text (null for ignored noise) and its level. */
export interface ErrorClass {
  msg: string | null;
  level: ErrorLevel;
}

interface ClassifierRow {
  patterns: (string | RegExp)[];
  msg: string | null;
  level: ErrorLevel;
}

// "os error 13" must not match "os error 130": the code ends where no letter, digit or
// underscore follows.
const osError = (code: number): RegExp => new RegExp(`os error ${code}(?![\\p{L}\\p{N}_])`, "iu");

// Tried in order; the first row with a matching text decides.
const ROWS: ClassifierRow[] = [
  { patterns: ["ResizeObserver loop"], msg: null, level: null },
  { patterns: ["Couldn't find callback id"], msg: null, level: null },
  {
    patterns: ["Failed to fetch", "NetworkError", "Load failed", "error sending request", "dns error", "timed out"],
    msg: "Sem ligação à internet (ou o servidor não respondeu)",
    level: "warn",
  },
  {
    patterns: ["not allowed by", "forbidden path", "permission denied", "NotAllowedError", osError(13)],
    msg: "O sistema não deu autorização para esta operação",
    level: "error",
  },
  {
    patterns: ["No such file", osError(2), "ENOENT"],
    msg: "O ficheiro ou a pasta já não existe nesse sítio",
    level: "error",
  },
  { patterns: ["QuotaExceeded", "quota"], msg: "Sem espaço para guardar os dados da app", level: "error" },
];

/** Texts of the rows whose errors are noise; stored log entries holding them are dropped. */
export const IGNORED_TEXTS: readonly string[] = ROWS.filter((r) => r.level === null).flatMap((r) =>
  r.patterns.filter((p): p is string => typeof p === "string"),
);

const ERROR_LINE_LIMIT = 160;

function rowMatches(row: ClassifierRow, lowerText: string, text: string): boolean {
  return row.patterns.some((p) => (typeof p === "string" ? lowerText.includes(p.toLowerCase()) : p.test(text)));
}

/** The first classifier row whose texts occur in `text` (any letter case), if any. */
export function matchClassifierRow(text: string): { msg: string | null; level: ErrorLevel } | undefined {
  const lower = text.toLowerCase();
  return ROWS.find((row) => rowMatches(row, lower, text));
}


function ownLine(error: unknown): string {
  let line = "";
  if (isErrorObject(error)) line = String(error.message ?? "");
  else if (typeof error === "string") line = error;
  else if (error !== null && typeof error === "object" && "message" in error) {
    const m = (error as { message?: unknown }).message;
    line = m === undefined || m === null ? "" : String(m);
  }
  return (line.split(/\r?\n/)[0] ?? "").trim().slice(0, ERROR_LINE_LIMIT);
}

function lowerFirst(text: string): string {
  return text.charAt(0).toLowerCase() + text.slice(1);
}

/** Classifies an error for the log and for the technician; `prefix` names the operation that failed. */
export function classifyError(error: unknown, prefix?: string): ErrorClass {
  const text = technicalText(error);
  const row = matchClassifierRow(text);
  if (row) {
    if (row.msg === null) return { msg: null, level: row.level };
    return { msg: prefix ? `${prefix}: ${lowerFirst(row.msg)}` : row.msg, level: row.level };
  }
  const line = ownLine(error);
  let msg = prefix || "Erro inesperado";
  if (line && line !== prefix) msg += `: ${line}`;
  else if (prefix) msg += ": erro inesperado";
  return { msg, level: "error" };
}
