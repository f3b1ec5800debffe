// box.js: the modal message box of the page: a dialog with a title, the error icon, the message
// and one button, worded by the program (words.button, words.icon); closing it (the button,
// Enter, Escape) is handled at once, not on the dialog's later event; the focus stays in it
// until it closes.
let boxes = 0;

export function messageBox(title, message, words, ownerId, closed) {
  const id = ++boxes;
  const dialog = document.createElement("dialog");
  dialog.className = "ui-box";
  dialog.setAttribute("role", "alertdialog");
  dialog.dataset.owner = String(ownerId);
  const heading = document.createElement("div");
  heading.className = "ui-box-title";
  heading.id = `ui-box-title-${id}`;
  heading.textContent = title;
  const body = document.createElement("div");
  body.className = "ui-box-body";
  const icon = document.createElement("div");
  icon.className = "ui-box-icon";
  icon.setAttribute("role", "img");
  icon.setAttribute("aria-label", words.icon);
  const text = document.createElement("p");
  text.id = `ui-box-text-${id}`;
  text.textContent = message;
  body.append(icon, text);
  const buttons = document.createElement("div");
  buttons.className = "ui-box-buttons";
  const ok = document.createElement("button");
  ok.type = "button";
  ok.textContent = words.button;
  buttons.append(ok);
  dialog.setAttribute("aria-labelledby", heading.id);
  dialog.setAttribute("aria-describedby", text.id);
  dialog.append(heading, body, buttons);
  let open = true;
  const close = () => {
    if (!open) return;
    open = false;
    dialog.close();
    dialog.remove();
    closed();
  };
  ok.addEventListener("click", close);
  // The box is modal: Tab and Shift+Tab go round its own buttons (OK alone), never out of it to
  // the page or the browser's own bar.
  dialog.addEventListener("keydown", (event) => {
    if (event.key !== "Tab") return;
    event.preventDefault();
    const buttons = [...dialog.querySelectorAll("button")];
    const at = buttons.indexOf(document.activeElement);
    const step = event.shiftKey ? buttons.length - 1 : 1;
    buttons[(Math.max(at, 0) + step) % buttons.length].focus();
  });
  dialog.addEventListener("cancel", (event) => {
    event.preventDefault();
    close();
  });
  document.body.append(dialog);
  dialog.showModal();
  ok.focus();
}
