// Build settings of the web application, read in one place so a missing setting has one default.

/** The service's HTTPS origin (REST, realtime socket, update feed); set at build time. */
export const SERVICE_ORIGIN: string = import.meta.env.VITE_SERVICE_ORIGIN || 'http://127.0.0.1:8787'
