// Draws the chat's own markup (see richText.ts) as Vue nodes. Strings become text nodes, so whatever a member
// wrote is shown as written; the only elements are the ones the chat itself builds. A functional component: a
// busy chat draws one for every line, and none keeps any state of its own.
import { h, type FunctionalComponent, type VNode, type VNodeArrayChildren } from 'vue'
import type { RichNode } from './richText'

function draw(nodes: readonly RichNode[]): VNodeArrayChildren {
  return nodes.map((node): VNode | string => {
    if (typeof node === 'string') return node
    if (node.tag === 'br') return h('br')
    if (node.tag === 'img') return h('img', { class: node.class, src: node.src, alt: node.alt, draggable: 'false' })
    return h(node.tag, { class: node.class }, draw(node.children))
  })
}

const ChatRichText: FunctionalComponent<{ nodes: readonly RichNode[] }> = (props) => draw(props.nodes)
ChatRichText.props = { nodes: { type: Array, required: true } }
ChatRichText.displayName = 'ChatRichText'

export default ChatRichText
