/** File-system access for the pages, within the host's file-access scope. */
import { invoke } from "./core";

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  mtime: Date | null;
}

interface WireFileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  mtime: number | null;
}

/** The file's bytes. */
export async function readFile(path: string): Promise<Uint8Array> {
  // The host sends them as base64 text, a third larger than the file.
  const text = await invoke<string>("plugin:fs|read_file", { path });
  return bytesOfBase64(text);
}

/** The bytes of base64 text, through the browser's decoder and one pass over its result. */
function bytesOfBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The file's text, decoded as UTF-8. */
export function readTextFile(path: string): Promise<string> {
  return invoke<string>("plugin:fs|read_text_file", { path });
}

/** Writes text (UTF-8) to the file, replacing it. */
export function writeTextFile(path: string, data: string): Promise<void> {
  return invoke("plugin:fs|write_text_file", { path, data });
}

/** Metadata of a path; links are followed. */
export async function stat(path: string): Promise<FileInfo> {
  const w = await invoke<WireFileInfo>("plugin:fs|stat", { path });
  return { ...w, mtime: w.mtime === null ? null : new Date(w.mtime) };
}

/** Whether the path exists. */
export function exists(path: string): Promise<boolean> {
  return invoke<boolean>("plugin:fs|exists", { path });
}
