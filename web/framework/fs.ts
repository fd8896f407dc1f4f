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

const BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const SYMBOL_VALUES = new Uint8Array(128);
for (let i = 0; i < BASE64.length; i++) SYMBOL_VALUES[BASE64.charCodeAt(i)] = i;

/**
 * The bytes of the host's base64 text (standard alphabet, padded), in one pass over the text:
 * twice as fast as atob and a copy for tens of megabytes. A padded last group writes past the
 * end of the bytes, which a typed array ignores.
 */
function bytesOfBase64(text: string): Uint8Array {
  const n = text.length;
  const pad = n === 0 || text.charCodeAt(n - 1) !== 61 ? 0 : text.charCodeAt(n - 2) !== 61 ? 1 : 2;
  const bytes = new Uint8Array(Math.max(0, Math.floor(n / 4) * 3 - pad));
  const v = SYMBOL_VALUES;
  for (let i = 0, o = 0; i < n; i += 4) {
    const group =
      (v[text.charCodeAt(i)]! << 18) |
      (v[text.charCodeAt(i + 1)]! << 12) |
      (v[text.charCodeAt(i + 2)]! << 6) |
      v[text.charCodeAt(i + 3)]!;
    bytes[o++] = group >> 16;
    bytes[o++] = (group >> 8) & 255;
    bytes[o++] = group & 255;
  }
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
