// The save's Copy and Download buttons and its file import. The buttons' own handler has just put
// the save text into the export field; the page copies or downloads that text and tells the game
// how it went, which says so in the line that answers every press. A chosen file's text goes into
// the import field and is imported.
const exportField = 'SaveSystem.exportValue';
const importField = 'SaveSystem.importValue';
const importButton = 'SaveSystem.ImportPlayer2';
const fileName = 'CryptoPlayerdata.txt';

export function createSaveFile({ view, renderer, api, patch }) {
  const note = (id) => {
    api.pageNote(id);
    patch();
  };

  const saveText = () => {
    patch();
    return renderer.items.get(exportField)?.t ?? '';
  };

  async function copy() {
    const text = saveText();
    if (!text) return note('NoSaveText');
    try {
      await navigator.clipboard.writeText(text);
      note('SaveCopied');
    } catch {
      // Without the clipboard the text is selected, so the player can copy it by hand.
      const field = renderer.nodes.get(exportField);
      field?.focus();
      field?.select();
      note('SaveCopyRefused');
    }
  }

  function download() {
    const text = saveText();
    if (!text) return note('NoSaveText');
    const url = URL.createObjectURL(new Blob([text + '\n'], { type: 'text/plain' }));
    const link = Object.assign(document.createElement('a'), { href: url, download: fileName });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
    note('SaveDownloaded');
  }

  view.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-address]');
    if (button?.dataset.address === 'GameScene.SaveCopy') copy();
    else if (button?.dataset.address === 'GameScene.SaveDownload') download();
  });

  view.addEventListener('change', async (event) => {
    const input = event.target;
    if (!input.matches('input[type="file"][data-address]')) return;
    const file = input.files?.[0];
    if (!file) return;
    const text = await file.text();
    input.value = '';
    api.setInput(importField, text);
    const refusal = api.click(importButton);
    if (refusal) console.debug('not imported:', refusal);
    patch();
  });
}
