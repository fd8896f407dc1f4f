// The configuration file the technician sends to the subtitle provider: the profile
// "Configuração" with where it comes from. Saving, opening and resetting it.

import { confirmDialog, formDialog, messageDialog, type FormField } from "../../shell/dialogs";
import { failureText } from "../../shell/error-text";
import { pickFile, pickSave, name as fileName, write } from "../../shell/file-layer";
import { appName, appVersion } from "../../shell/flags";
import { flash } from "../../shell/flash";
import { screenLog } from "../../shell/loggers";
import { saveSettings, settings } from "../../shell/settings";
import type { ConfigStore } from "./config-store";
import { mainWindowMonitor } from "./monitors";
import type { MonitorInfo } from "../../shell/monitor-rect";
import { profileByName } from "./active-profile";
import { CONFIG_PROFILE_NAME, migrateProfile, newProfile, normaliseProfile, type ProjectionProfile } from "../../shell/profile";

/** The file type a configuration file carries; only such files are read back. */
export const profileFileType = "Vadrel Sulmeta: perfil da projeção";

/** The screen the configuration was made on. */
export interface ScreenInfo {
  nome: string;
  largura: number;
  altura: number;
  escala: number;
  segundoEcra: boolean;
}

/** What the technician typed in the save form; the settings keep it as `cfgInfo`. */
export interface ConfigurationInfo {
  sala: string;
  tecnico: string;
  notas: string;
}

/** The configuration file, members in the written order. */
export interface ConfigurationFile {
  tipo: string;
  nome: string;
  perfil: ProjectionProfile;
  origem: {
    app: string;
    versao: string;
    data: string;
    sala: string;
    tecnico: string;
    notas: string;
    ecra: ScreenInfo;
  };
}

/** The hall's name when the form leaves it empty. */
export const DEFAULT_HALL = "Sala";
/** The page's own screen, when no monitor answers. */
export const OWN_SCREEN = "este ecrã";

const SAVE_TEXT = "Estes dados vão com a configuração, para a Vadrel saber de onde vem.";
const SAVE_FAILED = "Não foi possível gravar a configuração";
/** Shown for a file that cannot be picked, read or parsed. */
export const NOT_A_CONFIGURATION = "Este ficheiro não é uma configuração da projeção.";
/** Shown for valid JSON that is not one of our configuration files. */
export const NOT_OUR_CONFIGURATION = "Este ficheiro não é uma configuração da projeção do Vadrel.";
/** The reset question. */
export const RESET_QUESTION =
  "Voltar à Predefinição (como no slide do PowerPoint)? O que está agora perde-se, se não o tiver gravado num ficheiro.";

type Loose = Record<string, unknown>;

/** What the file actions call on the rest of the screen; the edition's start hands it over. */
export interface FileActionsView {
  refreshPresentation(): void;
  activateProfile(name: string): void;
}

/** The three actions on the configuration file, as the menu and the panel's buttons call them. */
export interface FileActions {
  /** Asks for the hall information and a place, then writes the configuration file. */
  save(): Promise<void>;
  /** Picks a configuration file and makes its profile and hall information the current ones. */
  open(): Promise<void>;
  /** Puts the default profile back after asking; the hall information stays. */
  reset(): Promise<void>;
}

function isObject(value: unknown): value is Loose {
  return typeof value === "object" && value !== null;
}

/** The remembered form values; empty texts when nothing was remembered. */
export function storedInfo(): ConfigurationInfo {
  const info: Loose = isObject(settings.cfgInfo) ? settings.cfgInfo : {};
  const text = (v: unknown): string => (typeof v === "string" ? v : "");
  return { sala: text(info.sala), tecnico: text(info.tecnico), notas: text(info.notas) };
}

function saveFields(info: ConfigurationInfo): FormField[] {
  return [
    { key: "sala", label: "Sala / local", value: info.sala, hint: "ex.: Cineteatro da Vila – Sala Grande" },
    { key: "tecnico", label: "Técnico (nome e contacto)", value: info.tecnico },
    { key: "notas", label: "Notas", value: info.notas, area: true, hint: "ex.: ledwall P2.6, 3840 × 768; projetor no balcão" },
  ];
}

/** The hall's name for the file: the typed hall, or "Sala" when empty. */
export function hallName(sala: string): string {
  return sala || DEFAULT_HALL;
}

/** "Configuração <hall>.json", with the characters no file name may hold made hyphens. */
export function suggestedFileName(sala: string): string {
  return `Configuração ${hallName(sala).replace(/[\\/:*?"<>|]/g, "-")}.json`;
}

/** The file's text: two-space JSON in the members' order, one line feed at the end. */
export function configurationText(info: ConfigurationInfo, profile: unknown, screen: ScreenInfo, now: Date): string {
  const file: ConfigurationFile = {
    tipo: profileFileType,
    nome: hallName(info.sala),
    perfil: normaliseProfile(profile),
    origem: {
      app: appName,
      versao: appVersion,
      data: now.toISOString(),
      sala: info.sala,
      tecnico: info.tecnico,
      notas: info.notas,
      ecra: screen,
    },
  };
  return `${JSON.stringify(file, null, 2)}\n`;
}

/** A monitor's values for the file. */
export function monitorScreen(monitor: MonitorInfo, projection: boolean): ScreenInfo {
  return {
    nome: monitor.name ?? "",
    largura: monitor.size.width,
    altura: monitor.size.height,
    escala: monitor.scaleFactor || 1,
    segundoEcra: projection,
  };
}

/** The projection monitor while a projection is shown, else the main window's, else the page's screen. */
export async function screenInfo(store: Pick<ConfigStore, "projectionMonitor" | "projectionOutput">): Promise<ScreenInfo> {
  const projection = store.projectionMonitor();
  if (projection && store.projectionOutput()) return monitorScreen(projection, true);
  try {
    const here = await mainWindowMonitor();
    if (here) return monitorScreen(here, false);
  } catch {
    // The page's own screen stands in for a monitor that cannot be asked for.
  }
  const ratio = window.devicePixelRatio || 1;
  return {
    nome: OWN_SCREEN,
    largura: Math.round(window.screen.width * ratio),
    altura: Math.round(window.screen.height * ratio),
    escala: ratio,
    segundoEcra: false,
  };
}

/** What an opened file gives: its profile and hall information, or why it is refused. */
export type OpenedConfiguration =
  | { ok: true; profile: ProjectionProfile; info: ConfigurationInfo }
  | { ok: false; message: string };

function filled(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

/** Decodes (UTF-8, a leading byte-order mark skipped) and checks a configuration file's bytes. */
export function readConfiguration(bytes: Uint8Array): OpenedConfiguration {
  let value: unknown;
  try {
    value = JSON.parse(new TextDecoder("utf-8").decode(bytes));
  } catch {
    return { ok: false, message: NOT_A_CONFIGURATION };
  }
  if (!isObject(value) || value.tipo !== profileFileType || !isObject(value.perfil))
    return { ok: false, message: NOT_OUR_CONFIGURATION };
  const origin: Loose = isObject(value.origem) ? value.origem : {};
  return {
    ok: true,
    profile: migrateProfile(value.perfil),
    info: {
      sala: filled(origin.sala) ?? filled(value.nome) ?? "",
      tecnico: filled(origin.tecnico) ?? "",
      notas: filled(origin.notas) ?? "",
    },
  };
}

/** The file actions of a store, refreshing and activating through the view they are handed. */
export function createFileActions(store: ConfigStore, view: FileActionsView): FileActions {
  async function save(): Promise<void> {
    const values = await formDialog(SAVE_TEXT, saveFields(storedInfo()), {
      title: "Gravar configuração",
      okText: "Gravar…",
      cancelText: "Cancelar",
    });
    if (!values) {
      view.refreshPresentation();
      return;
    }
    const info: ConfigurationInfo = { sala: values.sala ?? "", tecnico: values.tecnico ?? "", notas: values.notas ?? "" };
    settings.cfgInfo = info;
    saveSettings();
    const screen = await screenInfo(store);
    const text = configurationText(info, profileByName(CONFIG_PROFILE_NAME), screen, new Date());
    try {
      const ref = await pickSave(suggestedFileName(info.sala));
      if (!ref) {
        view.refreshPresentation();
        return;
      }
      await write(ref, text);
      const written = fileName(ref);
      flash(`Configuração gravada: ${written}. Envie este ficheiro à Vadrel.`);
      screenLog.info(`Configuração gravada: ${written}`);
    } catch (error) {
      screenLog.fail(SAVE_FAILED, error);
      await messageDialog(`${SAVE_FAILED}: ${failureText(error)}`);
    }
    view.refreshPresentation();
  }

  async function open(): Promise<void> {
    let opened: OpenedConfiguration;
    let picked: Awaited<ReturnType<typeof pickFile>>;
    try {
      picked = await pickFile("json");
      if (!picked) {
        view.refreshPresentation();
        return;
      }
      opened = readConfiguration(picked.bytes);
    } catch {
      await messageDialog(NOT_A_CONFIGURATION);
      return;
    }
    if (!opened.ok) {
      await messageDialog(opened.message);
      return;
    }
    settings.profiles[CONFIG_PROFILE_NAME] = opened.profile;
    settings.cfgInfo = opened.info;
    view.activateProfile(CONFIG_PROFILE_NAME);
    store.configPanel()?.sync();
    flash(`Configuração aberta: ${picked.name}`);
  }

  async function reset(): Promise<void> {
    const confirmed = await confirmDialog(RESET_QUESTION, { okText: "Repor", cancelText: "Cancelar", danger: true });
    if (!confirmed) {
      view.refreshPresentation();
      return;
    }
    settings.profiles[CONFIG_PROFILE_NAME] = newProfile();
    view.activateProfile(CONFIG_PROFILE_NAME);
    store.configPanel()?.sync();
    flash("Configuração reposta: a Predefinição");
  }

  return { save, open, reset };
}
