// What the erase dialog hands back on confirm: which kinds of browser data
// to erase and which sites keep their sign-in cookies.

export interface EraseSelection {
  history: boolean;
  cookies_third_party: boolean;
  cookies_first_party: boolean;
  search_history: boolean;
  autofill: boolean;
  saved_logins: boolean;
  keep_signed_in_hosts: string[];
}
