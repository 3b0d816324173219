// The 66 member pictures, files of the application's own bundle (never asked of the service). A member's
// avatar number is 1-based: number n shows picture n - 1.

const files = import.meta.glob<string>('../assets/avatars/avatar-*.png', {
  eager: true,
  query: '?url',
  import: 'default',
})

function pictureIndex(file: string): number {
  const match = /avatar-(\d+)\.png$/.exec(file)
  return match ? Number(match[1]) : -1
}

/** Picture addresses by index 0 to 65 (each at its own number, so a missing file leaves only its own gap). */
export const AvatarPictures: readonly string[] = Object.freeze(
  Object.entries(files).reduce<string[]>((pictures, [file, url]) => {
    const index = pictureIndex(file)
    if (index >= 0) pictures[index] = url
    return pictures
  }, []),
)

/** The picture of that index (0 to 65), or an empty text when there is none. */
export function avatarUrl(index: number): string {
  return Number.isInteger(index) ? (AvatarPictures[index] ?? '') : ''
}

/** The picture for a 1-based avatar number: picture n - 1, picture 0 when the number has no picture. */
export function avatarNumberUrl(avatarNumber: number | null | undefined): string {
  const n = Number(avatarNumber)
  const index = Number.isInteger(n) ? Math.max(0, n - 1) : 0
  return avatarUrl(index) || avatarUrl(0)
}
