// The row backgrounds a bold VIP may choose, as picture names under "/bg/". A name from the service is used
// only when it is one of these, so a member record can never point the page at another address.
export const PROFILE_BACKGROUNDS = Object.freeze([
  'r2.png',
  'r3.png',
  'r11.png',
  'r13.png',
  'r14.png',
  'r16.png',
  'r21.png',
  'r22.png',
  'r28.png',
  'r30.png',
  'r37.png',
  'r39.png',
  'r56.png',
  'r59.png',
  'r62.png',
  'r63.png',
  'r67.png',
  'r70.png',
  'r74.png',
  'r83.png',
  'r85.png',
  'r90.png',
  'r94.png',
  'r95.png',
  'r96.png',
] as const)

export function knownBackground(name: unknown): string | null {
  return typeof name === 'string' && (PROFILE_BACKGROUNDS as readonly string[]).includes(name) ? name : null
}
