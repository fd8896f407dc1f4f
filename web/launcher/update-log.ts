// The page log's category for the update check, the launcher and the install.
import { makeLogger, type Logger } from "../shell/activity-log";

/** Logger of category "update". */
export const updateLogger: Logger = makeLogger("update");
