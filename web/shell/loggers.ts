// The main page's category loggers, made once at load.
import { makeLogger, type Logger } from "./activity-log";

/** Logger of category "screen": monitors, the projection window, the configuration file. */
export const screenLog: Logger = makeLogger("screen");
/** Logger of category "pres": the presentation view. */
export const presLog: Logger = makeLogger("pres");
