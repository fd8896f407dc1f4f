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
  // The host answers where its own scheme serves the bytes, once: an array buffer carries
  // tens of megabytes where a text reply through the bridge would hold the program up.
  const where = await invoke<string>("plugin:fs|read_file", { path });
  return new Uint8Array(await bytesAt(where, path));
}

function bytesAt(where: string, path: string): Promise<ArrayBuffer> {
  // XMLHttpRequest, as fetch() does not reach the application's scheme in this engine.
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open("GET", where);
    request.responseType = "arraybuffer";
    const failed = () => reject(`cannot read ${path}: the bytes did not reach the page`);
    request.onload = () => (request.status === 200 && request.response instanceof ArrayBuffer ? resolve(request.response) : failed());
    request.onerror = failed;
    request.onabort = failed;
    request.send();
  });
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
