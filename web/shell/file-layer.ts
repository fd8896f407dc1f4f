// The page's one way to files: the framework's file dialogs and file-system access. It shows
// nothing and logs nothing; a cancelled dialog is null, a failure is the framework's own
// value, and the caller decides what the technician sees.
import { frameworkModules } from "./framework-modules";
import type { DialogFilter } from "../framework/dialog";

/** A file as the framework's dialog named it. */
export interface FileRef {
  /** The absolute path. */
  path: string;
}

/** A file picked to open, read whole. */
export interface PickedFile {
  ref: FileRef;
  /** The last part of the path. */
  name: string;
  bytes: Uint8Array;
  /** Modification time in milliseconds since the epoch; 0 when the file system gives none. */
  mtime: number;
}

/** The kinds of file the page opens and saves. */
export type FileKind = "json";

const FILTERS: Record<FileKind, DialogFilter[]> = {
  json: [{ name: "Perfil da projeção", extensions: ["json"] }],
};

/** The kind a file name gives through its extension (in any letter case), or null for none. */
export function kindOfName(fileName: string): FileKind | null {
  return /\.json$/i.test(fileName) ? "json" : null;
}

/** The part of the path after the last "\" or "/". */
export function name(ref: FileRef): string {
  const cut = Math.max(ref.path.lastIndexOf("\\"), ref.path.lastIndexOf("/"));
  return ref.path.slice(cut + 1);
}

/** The whole file, then its metadata; a failure of either fails the read. */
export async function read(ref: FileRef): Promise<{ bytes: Uint8Array; mtime: number }> {
  const { fs } = await frameworkModules();
  const bytes = await fs.readFile(ref.path);
  const info = await fs.stat(ref.path);
  return { bytes, mtime: info.mtime ? info.mtime.getTime() : 0 };
}

/** Writes the text as UTF-8, replacing the file (which is created when missing). */
export async function write(ref: FileRef, text: string): Promise<void> {
  const { fs } = await frameworkModules();
  await fs.writeTextFile(ref.path, text);
}

/** The open dialog for one file of the kind, then the file read whole; null when cancelled. */
export async function pickFile(kind: FileKind): Promise<PickedFile | null> {
  const { dialog } = await frameworkModules();
  const chosen = await dialog.open({ multiple: false, filters: FILTERS[kind] });
  const path = Array.isArray(chosen) ? chosen[0] : chosen;
  if (!path) return null;
  const ref: FileRef = { path };
  const { bytes, mtime } = await read(ref);
  return { ref, name: name(ref), bytes, mtime };
}

/** The save dialog proposing the name; the chosen file, or null when cancelled. */
export async function pickSave(proposedName: string): Promise<FileRef | null> {
  const { dialog } = await frameworkModules();
  const kind = kindOfName(proposedName);
  const path = await dialog.save({ defaultPath: proposedName, filters: kind ? FILTERS[kind] : [] });
  return path ? { path } : null;
}
