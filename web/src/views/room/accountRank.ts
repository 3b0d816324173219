// Rank numbers of the account types. The member list and the floor controls gate their menus on them, and
// staff features compare a target's rank with the user's own through the same table.

export const ACCOUNT_RANK: Readonly<Record<string, number>> = Object.freeze({
  guest: 0,
  registered: 1,
  member: 1,
  admin: 2,
  superadmin: 3,
  master: 4,
  mastergirl: 4,
  owner: 5,
  root: 6,
})

/** The rank of a type, compared in lower case; any other value counts 0. */
export function accountRank(type: string | null | undefined): number {
  return ACCOUNT_RANK[(type ?? '').toLowerCase()] ?? 0
}
