// Opens an outside web page in the user's default browser through the
// program's opener. Resolves when the opener has answered; rejects with its
// error.
import { openUrl as openWithOpener } from '../bridge';

export function openUrl(url: string): Promise<void> {
  return openWithOpener(url);
}
