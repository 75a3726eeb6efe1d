// Build configuration compiled into the interface (config/<profile>.json via Vite's define).
declare const __OMBRELUNE_CONFIG__: Record<string, string>;

export const buildConfig: Readonly<Record<string, string>> = __OMBRELUNE_CONFIG__;

/** The primary base address of the online service. */
export const apiBaseUrl: string = buildConfig.apiBaseUrl ?? '';
