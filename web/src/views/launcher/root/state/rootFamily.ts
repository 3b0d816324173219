// The root-account tab: the signed-in root's family (a parent and its child roots), the limit beside Add Root,
// and adding, editing and deleting child roots. Every check and failure reports through notifyFromText with
// its fixed sentence; every change names the acting root.
import { computed, ref, shallowRef } from 'vue'
import { errorText } from '@/api/errorText'
import { isolate } from '@/shell/bidi'
import { createPagedList } from '../../pager/pagedList'
import { notifyFromText } from '../../shared/notifyFromText'
import { openOnlineConfirm } from '../../shared/onlineConfirm'
import { translateOr } from '../../shared/translateOr'
import {
  emptyRootForm,
  familyChangeRefusal,
  familyOfParent,
  parentIdForNew,
  rootLimitDisplay as limitDisplay,
  rowLocked,
  siblingsOf,
  type FamilyChange,
  type RootForm,
} from '../rules/family'
import type { RootPanelServices } from '../rootServices'
import { isChildRoot, sameId, type RootAccount } from '../rootTypes'
import { storedRootId, type RootSession } from './rootSession'

/** A failure's sentence after a lead-in of ours, the service's part isolated. */
const withReason = (lead: string, error: unknown) => `${lead}${isolate(errorText(error))}`

export function createRootFamily(services: RootPanelServices, session: RootSession) {
  const rootAccounts = shallowRef<RootAccount[]>([])
  const familyParent = shallowRef<RootAccount | null>(null)
  const childCount = ref(0)
  const showRootModal = ref(false)
  const isEditMode = ref(false)
  const rootAccountForm = ref<RootForm>(emptyRootForm())
  const isSavingRoot = ref(false)
  const isOpeningForm = ref(false)
  const paged = createPagedList(rootAccounts, 'keep-within')

  const rootLimitDisplay = computed(() => limitDisplay(familyParent.value, childCount.value))
  const canAddRoot = computed(() => {
    const profile = session.currentRootProfile.value
    return !!profile && (profile.isParent || !!profile.controlPanel)
  })

  function forgetFamily(): void {
    rootAccounts.value = []
    familyParent.value = null
    childCount.value = 0
    showRootModal.value = false
    isEditMode.value = false
    rootAccountForm.value = emptyRootForm()
  }

  /** The room's roots, as the room detail lists them: the parent, then its children. */
  function showRoomRoots(roots: RootAccount[]): void {
    const parent = roots.find((r) => r.isParent) ?? null
    rootAccounts.value = parent ? familyOfParent(parent, roots) : [...roots]
    if (parent) {
      familyParent.value = parent
      childCount.value = roots.filter((r) => !r.isParent).length
    }
  }

  async function loadFamily(): Promise<void> {
    const id = storedRootId()
    if (!id) return
    const at = session.sessionNow()
    let profile: RootAccount
    try {
      profile = await services.getRootById(id)
    } catch {
      // The list keeps the signed-in root alone.
      const own = session.currentRootProfile.value
      if (session.stillIn(at) && own) rootAccounts.value = [own]
      return
    }
    if (!session.stillIn(at) || !profile) return
    session.setProfile(profile)
    if (profile.isParent) {
      familyParent.value = profile
      let children: RootAccount[]
      try {
        children = await services.getChildRoots(profile.id)
      } catch {
        children = []
      }
      if (!session.stillIn(at)) return
      const list = Array.isArray(children) ? children : []
      rootAccounts.value = familyOfParent(profile, list)
      childCount.value = list.length
      return
    }
    if (!isChildRoot(profile)) {
      familyParent.value = null
      childCount.value = 0
      rootAccounts.value = [profile]
      return
    }
    let siblings: RootAccount[]
    try {
      siblings = siblingsOf(profile, (await services.getSiblingRoots(profile.id)) ?? [])
    } catch {
      siblings = []
    }
    if (!session.stillIn(at)) return
    rootAccounts.value = [profile, ...siblings]
    childCount.value = siblings.length + 1
    try {
      const parent = await services.getParentRoot(profile.id)
      if (!session.stillIn(at) || !parent) return
      familyParent.value = parent
      void session.loadRoomDetail(parent.room)
    } catch {
      // Without the parent the limit is not shown.
    }
  }

  /** The signed-in root as the service has it now; null, after its notice, when it cannot be read. */
  async function freshViewer(id: string, failed: string, missing: string): Promise<RootAccount | null> {
    let viewer: RootAccount | null
    try {
      viewer = await services.getRootById(id)
    } catch {
      notifyFromText(failed)
      return null
    }
    if (!viewer) notifyFromText(missing)
    return viewer || null
  }

  function openForm(form: RootForm, edit: boolean): void {
    rootAccountForm.value = form
    isEditMode.value = edit
    showRootModal.value = true
  }

  /** The form opens for a child of this parent, unless the family is full. */
  async function openAddFor(parent: RootAccount): Promise<void> {
    let count: number
    try {
      count = Number((await services.getChildCount(parent.id))?.childCount ?? 0)
    } catch {
      notifyFromText('Error checking child account limits.')
      return
    }
    const limit = Number(parent.rootsLimit)
    if (limit > 0 && count >= limit) {
      openOnlineConfirm({
        title: translateOr('chat.root.account.limitReachedTitle', 'Maximum limit reached'),
        message: translateOr('chat.root.account.limitReached', 'Maximum root limit reached ({limit})', { limit }),
        infoOnly: true,
      })
      return
    }
    openForm(emptyRootForm(parent.id), false)
  }

  async function openAddRoot(): Promise<void> {
    if (isOpeningForm.value) return
    const id = storedRootId()
    if (!id) return notifyFromText('Error: Root ID not found.')
    isOpeningForm.value = true
    try {
      const viewer = await freshViewer(id, 'Error checking account permissions.', 'Error: Could not retrieve root account information.')
      if (!viewer) return
      if (viewer.isParent) return await openAddFor(viewer)
      if (!isChildRoot(viewer)) return notifyFromText('Error: Invalid root account configuration.')
      if (!viewer.controlPanel) return notifyFromText('You do not have permission to add root accounts.')
      let parent: RootAccount
      try {
        parent = await services.getParentRoot(viewer.id)
      } catch {
        return notifyFromText('Error checking parent account information.')
      }
      await openAddFor(parent)
    } finally {
      isOpeningForm.value = false
    }
  }

  function refusalFor(change: FamilyChange, row: RootAccount): Promise<string | null> {
    const id = storedRootId()
    return familyChangeRefusal(change, row, {
      storedId: id,
      profile: session.currentRootProfile.value,
      fetchViewer: () => services.getRootById(id as string),
      fetchRoot: (rootId) => services.getRootById(rootId),
    })
  }

  async function editRoot(row: RootAccount): Promise<void> {
    const refusal = await refusalFor('edit', row)
    if (refusal) return notifyFromText(refusal)
    openForm(
      { id: row.id, name: row.name ?? '', password: '', locked: !!row.locked, controlPanel: !!row.controlPanel, parentId: row.parentId ?? null },
      true,
    )
  }

  async function deleteRoot(row: RootAccount): Promise<void> {
    const refusal = await refusalFor('delete', row)
    if (refusal) return notifyFromText(refusal)
    openOnlineConfirm({
      title: translateOr('chat.common.confirmTitle', 'Confirm'),
      message: translateOr('chat.common.deleteRootAccount', 'Are you sure you want to delete this root account?'),
      onConfirm: async () => {
        const requestor = storedRootId()
        if (!requestor) return
        try {
          await services.deleteRoot(row.id, false, requestor, true)
        } catch (error) {
          return notifyFromText(withReason('Error deleting root account: ', error))
        }
        await loadFamily()
      },
    })
  }

  function closeRootModal(): void {
    if (isSavingRoot.value) return
    showRootModal.value = false
  }

  async function saveRoot(): Promise<void> {
    if (isSavingRoot.value) return
    const form = rootAccountForm.value
    const name = form.name.trim()
    if (!name) return notifyFromText('Please enter a username')
    if (!isEditMode.value && !form.password) return notifyFromText('Please enter a password')
    const id = storedRootId()
    if (!id) return notifyFromText('Error: No current root ID found')
    isSavingRoot.value = true
    try {
      const viewer = await freshViewer(
        id,
        'Error retrieving current root information.',
        'Error: Could not retrieve current root information',
      )
      if (!viewer) return
      if (!viewer.room) return notifyFromText('Error: No room assigned to this root account')
      const profile = session.currentRootProfile.value
      const actor = { actorRootId: profile?.id ?? null, ownerName: profile?.name ?? null }
      if (isEditMode.value) {
        if (!viewer.isParent && sameId(form.id, viewer.id)) return notifyFromText('Child accounts cannot modify themselves')
        try {
          await services.updateRoot(form.id as number, {
            id: form.id,
            name,
            password: form.password,
            locked: form.locked,
            controlPanel: form.controlPanel,
            room: viewer.room,
            requestorId: id,
            ...actor,
          })
        } catch (error) {
          return notifyFromText(withReason('Error updating root account: ', error))
        }
      } else {
        const parentId = parentIdForNew(viewer)
        if (parentId === null) return notifyFromText('Error: Could not determine parent ID')
        try {
          await services.createRoot({
            name,
            password: form.password,
            room: viewer.room,
            locked: form.locked,
            controlPanel: form.controlPanel,
            isParent: false,
            parentId,
            ...actor,
          })
        } catch (error) {
          return notifyFromText(withReason('Error creating root account: ', error))
        }
      }
      await loadFamily()
      showRootModal.value = false
    } finally {
      isSavingRoot.value = false
    }
  }

  /** Why a row's edit and delete buttons are off, as their tooltips say; null when they are on. */
  const lockOf = (row: RootAccount) => rowLocked(row, storedRootId(), session.currentRootProfile.value)

  return {
    rootAccounts,
    familyParent,
    rootLimitDisplay,
    canAddRoot,
    showRootModal,
    isEditMode,
    rootAccountForm,
    isSavingRoot,
    paged,
    loadFamily,
    showRoomRoots,
    forgetFamily,
    openAddRoot,
    editRoot,
    deleteRoot,
    saveRoot,
    closeRootModal,
    lockOf,
  }
}

export type RootFamily = ReturnType<typeof createRootFamily>
