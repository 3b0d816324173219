// The rules of a root family: the "(children/limit)" beside Add Root, and the checks an edit or a deletion of
// a family member passes, in their order, each refusal with its fixed sentence.
import { sameId, type RootAccount } from '../rootTypes'

/** "(2/3)": the family's child roots against the parent's limit; empty without a parent or a limit. */
export function rootLimitDisplay(parent: RootAccount | null | undefined, children: number): string {
  const limit = Number(parent?.rootsLimit)
  if (!parent || !Number.isFinite(limit) || limit <= 0) return ''
  return `(${children}/${limit})`
}

/** The family's list when the parent is known: the parent first, then its children. */
export function familyOfParent(parent: RootAccount, children: readonly RootAccount[]): RootAccount[] {
  return [parent, ...children.filter((r) => !sameId(r.id, parent.id))]
}

/** A child's siblings, without the child itself and its parent. */
export function siblingsOf(child: RootAccount, siblings: readonly RootAccount[]): RootAccount[] {
  return siblings.filter((r) => !sameId(r.id, child.id) && !sameId(r.id, child.parentId))
}

export type FamilyChange = 'edit' | 'delete'

const CHANGE_TEXTS: Readonly<Record<FamilyChange, Readonly<Record<'self' | 'parent' | 'own' | 'permission' | 'sameParent', string>>>> = {
  edit: {
    self: 'Root accounts cannot modify themselves',
    parent: 'You cannot edit a parent root account',
    own: 'You cannot edit your own account',
    permission: 'You do not have permission to edit root accounts',
    sameParent: 'You can only edit accounts under the same parent',
  },
  delete: {
    self: 'Root accounts cannot delete themselves',
    parent: 'You cannot delete a parent root account',
    own: 'You cannot delete your own account',
    permission: "You don't have permission to delete root accounts",
    sameParent: 'You can only delete accounts under the same parent',
  },
}

export interface FamilyChangeContext {
  /** The stored root id (the signed-in root). */
  storedId: string | null
  profile: RootAccount | null
  /** The signed-in root as the service has it now. */
  fetchViewer(): Promise<RootAccount>
  /** A root of the family as the service has it now. */
  fetchRoot(id: number): Promise<RootAccount>
}

/**
 * Why the signed-in root may not edit or delete this row, or null when it may: the checks that need nothing
 * first, then the viewer's rights (a parent, or a child with control-panel rights), then, for a child viewer,
 * that the row shares its parent.
 */
export async function familyChangeRefusal(change: FamilyChange, row: RootAccount, ctx: FamilyChangeContext): Promise<string | null> {
  const texts = CHANGE_TEXTS[change]
  if (!ctx.storedId) return 'Error: Not logged in properly'
  if (sameId(row.id, ctx.storedId)) return texts.self
  if (row.isParent) return texts.parent
  if (ctx.profile && sameId(row.id, ctx.profile.id)) return texts.own
  let viewer: RootAccount
  try {
    viewer = await ctx.fetchViewer()
  } catch {
    return 'Error verifying permissions'
  }
  if (!viewer || (!viewer.isParent && !viewer.controlPanel)) return texts.permission
  if (viewer.isParent) return null
  try {
    const target = await ctx.fetchRoot(row.id)
    return sameId(target?.parentId, viewer.parentId) ? null : texts.sameParent
  } catch {
    return 'Error verifying account information'
  }
}

/** Whether a row's edit and delete buttons are offered: never on the signed-in root's own row or a parent. */
export function rowLocked(row: RootAccount, storedId: string | null, profile: RootAccount | null): 'self' | 'parent' | null {
  if (sameId(row.id, storedId) || (profile && sameId(row.id, profile.id))) return 'self'
  if (row.isParent) return 'parent'
  return null
}

export interface RootForm {
  id: number | null
  name: string
  password: string
  locked: boolean
  controlPanel: boolean
  parentId: number | null
}

export const emptyRootForm = (parentId: number | null = null): RootForm => ({
  id: null,
  name: '',
  password: '',
  locked: false,
  controlPanel: false,
  parentId,
})

/** The parent a new child goes under: the viewer itself when it is the parent, else its own parent. */
export function parentIdForNew(viewer: RootAccount): number | null {
  const id = viewer.isParent ? viewer.id : viewer.parentId
  return id === null || id === undefined ? null : id
}
