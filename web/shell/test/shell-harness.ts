// Entry of the shell's real-browser test page: the dialogs and tooltips, reachable from the test.
import * as dialogs from "../dialogs";
import { startTooltips } from "../tooltips";

const harness = { ...dialogs, startTooltips };

/** What the browser tests call inside the page. */
export type ShellHarness = typeof harness;

declare global {
  interface Window {
    shell: ShellHarness;
    settled: unknown[];
  }
}

window.shell = harness;
window.settled = [];
startTooltips();
