/** The program's process. */
import { invoke } from "./core";

/**
 * Restarts the program: the host ends it in its orderly way and starts it again. The
 * promise does not settle on success, since the page goes away with the program.
 */
export function relaunch(): Promise<void> {
  return invoke("plugin:process|restart");
}
