// Small builders of scan records for tests: every field at its empty value
// unless the test says otherwise.
import type { AiHistoryReport, AiToolEntry, BrowserScan, MultiScan } from '../records';

export function browserScan(name: string, fields: Partial<BrowserScan> = {}): BrowserScan {
  return {
    browser: name,
    installed: true,
    profile_path: null,
    history_total: 0,
    history_oldest_unix: null,
    history_newest_unix: null,
    history_years_span: null,
    top_sites: [],
    recent_visits: [],
    recent_searches: [],
    cookies_total: 0,
    cookies_unique_domains: 0,
    cookies_third_party_estimate: 0,
    top_trackers: [],
    passwords_count: 0,
    autofill_entries: 0,
    warnings: [],
    ...fields,
  };
}

/** A scan of the given browsers; installed_count follows them unless given. */
export function multiScan(browsers: BrowserScan[], totals: Partial<Omit<MultiScan, 'browsers'>> = {}): MultiScan {
  return {
    browsers,
    total_history: 0,
    total_cookies: 0,
    total_third_party: 0,
    total_passwords: 0,
    total_autofill: 0,
    installed_count: browsers.filter((b) => b.installed).length,
    ...totals,
  };
}

export function aiTool(key: string, fields: Partial<AiToolEntry> = {}): AiToolEntry {
  return {
    key,
    label: key,
    icon: '📁',
    installed: true,
    data_path: null,
    disk_bytes: 0,
    conversation_count: 0,
    last_active_unix: null,
    notes: [],
    ...fields,
  };
}

export function aiReport(tools: AiToolEntry[]): AiHistoryReport {
  return {
    tools,
    total_disk_bytes: tools.reduce((n, t) => n + t.disk_bytes, 0),
    total_conversations: tools.reduce((n, t) => n + t.conversation_count, 0),
    installed_count: tools.filter((t) => t.installed).length,
  };
}
