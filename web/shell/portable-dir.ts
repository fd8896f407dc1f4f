// The host's answer to `portable_data_dir`, asked until the first answer arrives.
import { isDesktop } from "./flags";

/**
 * A question for the portable data folder of this copy, answering null for an installed
 * copy or when the question failed. Until an answer is kept every call asks the host
 * itself; each request that ends keeps its answer, so a failure is replaced by a later
 * request's answer.
 */
export function createPortableDataDir(): () => Promise<string | null> {
  let answer: { dir: string | null } | null = null;
  return async () => {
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
  };
}

/** The page's question: one for every module of the page, so the host is asked once. */
export const portableDataDir: () => Promise<string | null> = createPortableDataDir();
