// The state of the withdrawal dialog: form → review → done. Every opening starts again at an empty form and
// reads the settings; the settings and countries of an earlier opening stay in force when that read fails.
// One submission at a time: while it runs no step can be left.
import { computed, ref, shallowRef, type Ref } from 'vue'
import { WithdrawalService } from '@/api'
import { formatNumber } from '@/shell/formatNumber'
import type { WithdrawalRequest } from '@/api/services/WithdrawalService'
import { translateOr } from '../../shared/translateOr'
import { statusOf } from '../account/accountTexts'
import {
  countriesOf,
  countryLabel,
  DEFAULT_WITHDRAWAL_SETTINGS,
  effectiveMaxPoints,
  emptyWithdrawForm,
  formatCents,
  isWithdrawFormValid,
  mergeSettings,
  methodOf,
  methodsFor,
  payoutCents,
  pointsFromInput,
  sortWithdrawCountries,
  withCountry,
  withdrawalRequest,
  withdrawFailureText,
  withdrawMethodLabel,
  withMethod,
  type WithdrawalSettings,
  type WithdrawCountry,
  type WithdrawForm,
} from './withdrawRules'

export interface WithdrawalResult {
  id: unknown
  amount_usd_after_fee: unknown
}

export interface WithdrawalServices {
  getConfig(): Promise<unknown>
  create(request: WithdrawalRequest): Promise<WithdrawalResult | null>
}

export const restWithdrawalServices: WithdrawalServices = {
  getConfig: () => WithdrawalService.getConfig().then((r) => r.data),
  create: (request) => WithdrawalService.create(request).then((r) => (r.data ?? null) as WithdrawalResult | null),
}

export type WithdrawStep = 'form' | 'review' | 'done'

/** What the dialog keeps between openings (and between mounts of the panel that holds it). */
export interface WithdrawalMemory {
  config: Ref<WithdrawalSettings>
  countries: Ref<readonly WithdrawCountry[]>
}

export const createWithdrawalMemory = (): WithdrawalMemory => ({
  config: ref({ ...DEFAULT_WITHDRAWAL_SETTINGS }),
  countries: shallowRef([]),
})

/** This window's: the dialog is mounted inside the Customer Service tab, which comes and goes. */
export const withdrawalMemory = createWithdrawalMemory()

export interface WithdrawalFormDeps {
  services?: WithdrawalServices
  memory: WithdrawalMemory
  availablePoints: () => unknown
  locale: () => string
  onSubmitted: (result: WithdrawalResult) => void
  onClose: () => void
}

export function createWithdrawalForm({
  services = restWithdrawalServices,
  memory,
  availablePoints,
  locale,
  onSubmitted,
  onClose,
}: WithdrawalFormDeps) {
  const { config, countries } = memory
  const step = ref<WithdrawStep>('form')
  const submitting = ref(false)
  const error = ref('')
  const result = ref<WithdrawalResult>({ id: null, amount_usd_after_fee: 0 })
  const form = ref<WithdrawForm>(emptyWithdrawForm())
  let opening = 0

  const sortedCountries = computed(() => sortWithdrawCountries(countries.value, locale()))
  const methods = computed(() => methodsFor(form.value.country_code))
  const effectiveMax = computed(() => effectiveMaxPoints(config.value.max_points, availablePoints()))
  const available = computed(() => {
    const n = availablePoints()
    return typeof n === 'number' && Number.isFinite(n) ? n : 0
  })
  const availableAfter = computed(() => {
    const left = Math.max(0, Math.floor(available.value - (form.value.points ?? 0)))
    return formatNumber(left, locale())
  })
  const payoutDisplay = computed(() => formatCents(payoutCents(form.value.points, config.value.fee_percent)))
  const selectedCountryLabel = computed(() =>
    countryLabel(countries.value.find((c) => c.code === form.value.country_code), locale()),
  )
  const methodLabel = computed(() => (form.value.payment_method ? withdrawMethodLabel(form.value.payment_method) : ''))
  const chosenField = computed(() => methodOf(form.value.payment_method)?.field ?? null)
  const isFormValid = computed(() => isWithdrawFormValid(form.value, config.value, effectiveMax.value))

  /** Every opening: an empty form at its first step, and the settings read again. */
  async function open(): Promise<void> {
    const at = ++opening
    step.value = 'form'
    submitting.value = false
    error.value = ''
    result.value = { id: null, amount_usd_after_fee: 0 }
    form.value = emptyWithdrawForm()
    try {
      const answer = await services.getConfig()
      if (at !== opening) return
      config.value = mergeSettings(config.value, answer)
      countries.value = countriesOf(answer)
    } catch {
      if (at === opening) error.value = translateOr('withdrawal.errors.configLoad', 'Could not load form data. Try again later.')
    }
  }

  function setField(name: Exclude<keyof WithdrawForm, 'points'>, value: string): void {
    if (name === 'country_code') form.value = withCountry(form.value, value)
    else if (name === 'payment_method') form.value = withMethod(form.value, value)
    else form.value = { ...form.value, [name]: value }
  }

  /** The points field's value after an input, as the field should then show it. */
  function onPointsInput(raw: string): string {
    const points = pointsFromInput(raw, effectiveMax.value)
    form.value = { ...form.value, points }
    return points === null ? raw : String(points)
  }

  /** A smaller maximum (a balance read again) lowers a chosen amount to it. */
  function clampToMax(): void {
    const points = form.value.points
    if (points !== null && points > effectiveMax.value) form.value = { ...form.value, points: Math.floor(effectiveMax.value) }
  }

  function onReviewClick(): void {
    if (!isFormValid.value) return
    error.value = ''
    step.value = 'review'
  }

  function onBackClick(): void {
    if (!submitting.value) step.value = 'form'
  }

  function onCancelClick(): void {
    if (!submitting.value) onClose()
  }

  /** The title bar's "×": in the last step it closes at once. */
  function onCloseClick(): void {
    if (step.value === 'done') onClose()
    else onCancelClick()
  }

  async function onSubmitClick(): Promise<void> {
    if (submitting.value || step.value !== 'review' || !isFormValid.value) return
    submitting.value = true
    error.value = ''
    const at = opening
    try {
      const answer = await services.create(withdrawalRequest(form.value))
      if (at !== opening) return
      result.value = { id: null, amount_usd_after_fee: 0, ...(answer && typeof answer === 'object' ? answer : {}) }
      step.value = 'done'
      onSubmitted(result.value)
    } catch (failure) {
      if (at === opening) error.value = withdrawFailureText(statusOf(failure))
    } finally {
      submitting.value = false
    }
  }

  function closeAfterDone(): void {
    onClose()
  }

  return {
    step,
    submitting,
    error,
    result,
    config,
    countries,
    sortedCountries,
    methods,
    form,
    effectiveMaxPoints: effectiveMax,
    availableAfter,
    payoutDisplay,
    selectedCountryLabel,
    methodLabel,
    chosenField,
    isFormValid,
    countryLabel: (country: WithdrawCountry) => countryLabel(country, locale()),
    open,
    setField,
    onPointsInput,
    clampToMax,
    onReviewClick,
    onBackClick,
    onCancelClick,
    onCloseClick,
    onSubmitClick,
    closeAfterDone,
  }
}

export type WithdrawalFormState = ReturnType<typeof createWithdrawalForm>
