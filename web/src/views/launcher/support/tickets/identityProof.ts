// Identity proof, while support asks for it: up to two pictures (JPEG, PNG or WEBP, at most 5 MB each, checked
// before any upload) sent with a note, and a picture already sent replaced from the lightbox. One upload or
// replacement runs at a time.
import { computed, ref } from 'vue'
import { resolveTicketAttachUrl } from '@/api'
import { failureOf, statusOf } from '../account/accountTexts'
import type { TicketServices } from './ticketServices'
import { isClosed, MAX_PROOF_IMAGES, proofRefusal, proofRefusalText, sentProofCount, ticketText } from './ticketRules'
import type { TicketView } from './ticketView'

export interface LightboxContext {
  responseId: number | string | null
  oldPath: string
  canReplace: boolean
}

export interface IdentityProofDeps {
  services: TicketServices
  account: { customerName: Readonly<{ value: string }> }
  view: Pick<TicketView, 'selectedTicket' | 'viewingTicket' | 'viewTicket'>
}

const t = ticketText

/** The picked file, with the picker emptied so the same file can be picked again. */
function takePicked(event: Event): File | null {
  const input = event.target as HTMLInputElement | null
  const file = input?.files?.[0] ?? null
  if (input) input.value = ''
  return file
}

const serviceMessage = (error: unknown) => {
  const message = failureOf(error).message
  return typeof message === 'string' && message.trim() ? message.trim() : ''
}

export function createIdentityProof({ services, account, view }: IdentityProofDeps) {
  const showVerifyIdModal = ref(false)
  const verifyAttachments = ref<string[]>([])
  const verifyMessage = ref('')
  const verifyUploading = ref(false)
  const verifySubmitting = ref(false)
  const verifyError = ref('')
  const verifySlotsAvailable = ref(0)

  /** Counts the dialog's openings and closings: an upload finishing after its dialog went lands nowhere. */
  let opening = 0

  const lightboxImage = ref('')
  const lightboxContext = ref<LightboxContext | null>(null)
  const lightboxReplacing = ref(false)
  const lightboxError = ref('')

  const ticketAttachmentCount = computed(() => sentProofCount(view.selectedTicket.value?.conversation ?? []))
  const canShowVerifyButton = computed(() => {
    const ticket = view.selectedTicket.value
    return (
      view.viewingTicket.value &&
      !!ticket &&
      !isClosed(ticket.status) &&
      ticket.actionRequired === 'id_verification' &&
      ticketAttachmentCount.value < MAX_PROOF_IMAGES
    )
  })

  function openVerifyIdModal(): void {
    if (!canShowVerifyButton.value) return
    const slots = MAX_PROOF_IMAGES - ticketAttachmentCount.value
    if (slots <= 0) return
    opening += 1
    verifySlotsAvailable.value = slots
    verifyAttachments.value = []
    verifyMessage.value = ''
    verifyError.value = ''
    verifyUploading.value = false
    verifySubmitting.value = false
    showVerifyIdModal.value = true
  }

  function closeVerifyIdModal(): void {
    if (verifySubmitting.value) return
    opening += 1
    showVerifyIdModal.value = false
  }

  async function onVerifyAttachmentPicked(event: Event): Promise<void> {
    const file = takePicked(event)
    if (!file || verifyUploading.value) return
    const refusal = proofRefusal(file, verifyAttachments.value.length, verifySlotsAvailable.value)
    if (refusal) {
      verifyError.value = proofRefusalText(refusal)
      return
    }
    verifyError.value = ''
    verifyUploading.value = true
    const at = opening
    try {
      const answer = await services.uploadTicketAttachment(file)
      const path = typeof answer?.path === 'string' ? answer.path : ''
      if (at !== opening) {
        // The dialog it was picked in is gone: the picture is no one's, so the service need not keep it.
        if (path) services.deleteTicketAttachment(path).catch(() => {})
        return
      }
      if (path) verifyAttachments.value = [...verifyAttachments.value, path]
      else verifyError.value = t('verifyUploadFailed', 'Could not upload the image. Try again.')
    } catch (error) {
      if (at !== opening) return
      verifyError.value =
        statusOf(error) === 401
          ? t('verifyAuthExpired', 'Your session has ended. Please sign in again.')
          : serviceMessage(error) || t('verifyUploadFailed', 'Could not upload the image. Try again.')
    } finally {
      if (at === opening) verifyUploading.value = false
    }
  }

  function removeVerifyAttachment(index: number): void {
    const path = verifyAttachments.value[index]
    if (path === undefined) return
    verifyAttachments.value = verifyAttachments.value.filter((_, i) => i !== index)
    services.deleteTicketAttachment(path).catch(() => {})
  }

  async function submitVerifyId(): Promise<void> {
    if (verifySubmitting.value) return
    const ticket = view.selectedTicket.value
    if (!verifyAttachments.value.length) {
      verifyError.value = t('verifyAtLeastOne', 'Attach at least one image.')
      return
    }
    if (!ticket) return
    verifySubmitting.value = true
    verifyError.value = ''
    try {
      await services.addTicketResponse(ticket.id, {
        admin: account.customerName.value || 'You',
        content: verifyMessage.value.trim() || t('verifyDefaultNote', 'Requested identity proof attached.'),
        isCustomer: true,
        attachments: [...verifyAttachments.value],
      })
      showVerifyIdModal.value = false
      verifyAttachments.value = []
      void view.viewTicket(ticket)
    } catch {
      verifyError.value = t('verifySubmitFailed', 'Could not send the images. Try again.')
    } finally {
      verifySubmitting.value = false
    }
  }

  function openLightbox(url: string, context: LightboxContext | null = null): void {
    lightboxImage.value = url
    lightboxContext.value = context
    lightboxError.value = ''
  }

  function closeLightbox(): void {
    if (lightboxReplacing.value) return
    lightboxImage.value = ''
    lightboxContext.value = null
    lightboxError.value = ''
  }

  async function onLightboxReplacePicked(event: Event): Promise<void> {
    const file = takePicked(event)
    const context = lightboxContext.value
    if (!file || lightboxReplacing.value) return
    if (!context?.canReplace || context.responseId === null || !context.oldPath) return
    const refusal = proofRefusal(file, 0, 1)
    if (refusal) {
      lightboxError.value = proofRefusalText(refusal)
      return
    }
    lightboxError.value = ''
    lightboxReplacing.value = true
    try {
      const answer = await services.replaceTicketAttachment(context.responseId, context.oldPath, file)
      const path = typeof answer?.path === 'string' ? answer.path : ''
      if (!path) {
        lightboxError.value = t('verifyUploadFailed', 'Could not upload the image. Try again.')
        return
      }
      for (const message of view.selectedTicket.value?.conversation ?? []) {
        if (message.responseId === context.responseId) {
          message.attachments = message.attachments.map((p) => (p === context.oldPath ? path : p))
        }
      }
      lightboxImage.value = resolveTicketAttachUrl(path)
      lightboxContext.value = { ...context, oldPath: path }
    } catch (error) {
      lightboxError.value = serviceMessage(error) || t('verifyUploadFailed', 'Could not upload the image. Try again.')
    } finally {
      lightboxReplacing.value = false
    }
  }

  return {
    ticketAttachmentCount,
    canShowVerifyButton,
    showVerifyIdModal,
    verifyAttachments,
    verifyMessage,
    verifyUploading,
    verifySubmitting,
    verifySlotsAvailable,
    verifyError,
    openVerifyIdModal,
    closeVerifyIdModal,
    onVerifyAttachmentPicked,
    removeVerifyAttachment,
    submitVerifyId,
    lightboxImage,
    lightboxContext,
    lightboxReplacing,
    lightboxError,
    openLightbox,
    closeLightbox,
    onLightboxReplacePicked,
    forget(): void {
      opening += 1
      showVerifyIdModal.value = false
      verifySubmitting.value = false
      lightboxReplacing.value = false
      closeLightbox()
    },
  }
}

export type IdentityProof = ReturnType<typeof createIdentityProof>
