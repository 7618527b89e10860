// The browser's stack of open modal dialogs, kept in the order the page asks for. showModal()
// puts a dialog on top of the others, makes everything outside it inert and moves the focus into
// it; close() gives the focus back to where it was when the dialog opened.
export class DialogStack {
  constructor() {
    this.open = []; // bottom first, as they were opened
  }

  // Leaves exactly `wanted` open, bottom first. The dialogs that already lie in that order stay
  // as they are; above the first that differs, every open one closes (the top first, so each
  // gives the focus back in turn) and the wanted ones open in order. A dialog the browser closed
  // by itself (a close request it would not let the page refuse) opens again. Answers whether
  // any dialog was opened.
  show(wanted) {
    let kept = 0;
    while (kept < this.open.length && this.open[kept] === wanted[kept] && this.open[kept].open) kept++;
    for (const dialog of this.open.slice(kept).reverse()) if (dialog.open) dialog.close();
    const opening = wanted.slice(kept).filter((dialog) => dialog.isConnected);
    for (const dialog of opening) {
      dialog.showModal();
      // Its focus (the first control, perhaps far down) is no reason to open it scrolled.
      dialog.scrollTop = 0;
    }
    this.open = [...this.open.slice(0, kept), ...opening];
    return opening.length > 0;
  }

  top() {
    return this.open[this.open.length - 1] ?? null;
  }
}
