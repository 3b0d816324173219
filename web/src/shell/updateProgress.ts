// How the update prompt shows a download's progress.

export interface DownloadProgress {
  downloaded: number
  /** 0 while the size is unknown. */
  total: number
}

/** Whole percent, at most 100; 0 while the size is unknown. */
export function progressPercent({ downloaded, total }: DownloadProgress): number {
  if (total <= 0) return 0
  return Math.min(100, Math.floor((downloaded / total) * 100))
}

export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`
  if (bytes < 1048576) return `${(bytes / 1024).toFixed(1)} KB`
  return `${(bytes / 1048576).toFixed(1)} MB`
}
