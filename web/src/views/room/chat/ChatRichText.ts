// Draws the chat's own markup (see richText.ts) as Vue nodes. Strings become text nodes, so whatever a member
// wrote is shown as written; the only elements are the ones the chat itself builds.
import { defineComponent, h, type PropType, type VNode, type VNodeArrayChildren } from 'vue'
import type { RichNode } from './richText'

function draw(nodes: readonly RichNode[]): VNodeArrayChildren {
  return nodes.map((node): VNode | string => {
    if (typeof node === 'string') return node
    if (node.tag === 'br') return h('br')
    if (node.tag === 'img') return h('img', { class: node.class, src: node.src, alt: node.alt, draggable: 'false' })
    return h(node.tag, { class: node.class }, draw(node.children))
  })
}

export default defineComponent({
  name: 'ChatRichText',
  props: {
    nodes: { type: Array as PropType<readonly RichNode[]>, required: true },
  },
  setup(props) {
    return () => draw(props.nodes)
  },
})
