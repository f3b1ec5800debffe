// bare.js: the bare page's script: a window element with a button and a CodeMirror view.
import { EditorState } from "@codemirror/state";
import { EditorView, keymap, drawSelection } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";

const window_ = document.createElement("div");
window_.className = "ui-window";
window_.setAttribute("role", "region");
window_.style.left = "243px";
window_.style.top = "200px";
const client = document.createElement("div");
client.className = "ui-client";
client.style.cssText = "width:314px;height:168px;font:11px sans-serif";
const button = document.createElement("button");
button.className = "ui-button";
button.textContent = "Button1";
button.style.cssText = "left:6px;top:4px;width:75px;height:25px";
const memo = document.createElement("div");
memo.className = "ui-memo";
memo.style.cssText = "left:0;top:31px;width:314px;height:137px;font:15px IPAGothic";
const frame = document.createElement("div");
frame.className = "ui-memo-frame";
const view = new EditorView({
  state: EditorState.create({
    doc: "Memo1\n",
    extensions: [history(), drawSelection(), keymap.of([...defaultKeymap, ...historyKeymap]),
                 EditorView.editorAttributes.of({ class: "ui-memo-view" })],
  }),
});
frame.append(view.dom);
memo.append(frame);
client.append(button, memo);
window_.append(client);
document.body.append(window_);
button.focus();
