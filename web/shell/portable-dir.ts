// The host's answer to `portable_data_dir`, asked until the first answer arrives.
import { isDesktop } from "./flags";

let answer: { dir: string | null } | null = null;

/**
 * The portable data folder of this copy, or null (installed copy, or the question failed).
 * Until an answer is stored every call asks the host itself; each request that ends stores
 * its answer, so a failure is replaced by a later request's answer.
 */
export async function portableDataDir(): Promise<string | null> {
  if (!isDesktop()) return null;
  if (answer) return answer.dir;
  let dir: string | null;
  try {
    const { invoke } = await import("../framework/core");
    const reply = await invoke<unknown>("portable_data_dir");
    dir = typeof reply === "string" && reply !== "" ? reply : null;
  } catch {
    dir = null;
  }
  answer = { dir };
  return dir;
}
