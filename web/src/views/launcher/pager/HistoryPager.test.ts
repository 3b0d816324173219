import { describe, expect, it } from 'vitest'
import { mount } from '@vue/test-utils'
import { i18n } from '@/shell/locale'
import HistoryPager from './HistoryPager.vue'

const entries = (wrapper: ReturnType<typeof mount>) =>
  wrapper.findAll('.history-pager-num, .history-pager-ellipsis').map((e) => (e.classes('is-active') ? `[${e.text()}]` : e.text()))

describe('HistoryPager', () => {
  it('is not shown for a single page', () => {
    expect(mount(HistoryPager, { props: { page: 1, total: 1 } }).find('.history-pager').exists()).toBe(false)
  })

  it('shows the pages with gaps, the summary, and goes to the clicked page', async () => {
    i18n.global.locale.value = 'en'
    const wrapper = mount(HistoryPager, { props: { page: 5, total: 10 } })
    expect(entries(wrapper)).toEqual(['1', '…', '4', '[5]', '6', '…', '10'])
    expect(wrapper.find('.history-pager-summary').text()).toBe('Page 5 of 10')
    await wrapper.findAll('.history-pager-num')[3].trigger('click')
    await wrapper.findAll('.history-pager-step')[1].trigger('click')
    expect(wrapper.emitted('update:page')).toEqual([[6], [6]])
    i18n.global.locale.value = 'ar'
  })

  it('disables the step buttons at the ends', () => {
    const first = mount(HistoryPager, { props: { page: 1, total: 3 } })
    expect(first.findAll('.history-pager-step').map((b) => b.attributes('disabled') !== undefined)).toEqual([true, false])
    const last = mount(HistoryPager, { props: { page: 3, total: 3 } })
    expect(last.findAll('.history-pager-step').map((b) => b.attributes('disabled') !== undefined)).toEqual([false, true])
  })
})
