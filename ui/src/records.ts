// The records the native program sends to the page, in their JSON forms.
// Keys are the program's snake_case field names; an absent optional value
// arrives as null in result records and is left out of progress payloads.

// ---- Browser scan (answer of scan_browsers, argument of privacy_score) ----

export interface TopSite {
  host: string;
  visit_count: number;
}

export interface TopTracker {
  host: string;
  cookie_count: number;
}

export interface RecentVisit {
  url: string;
  title: string;
  last_visit_unix: number | null;
}

export interface RecentSearch {
  query: string;
  last_used_unix: number | null;
}

export interface BrowserScan {
  browser: string;
  installed: boolean;
  profile_path: string | null;
  history_total: number;
  history_oldest_unix: number | null;
  history_newest_unix: number | null;
  history_years_span: number | null;
  top_sites: TopSite[];
  recent_visits: RecentVisit[];
  recent_searches: RecentSearch[];
  cookies_total: number;
  cookies_unique_domains: number;
  cookies_third_party_estimate: number;
  top_trackers: TopTracker[];
  passwords_count: number;
  autofill_entries: number;
  warnings: string[];
}

export interface MultiScan {
  browsers: BrowserScan[];
  total_history: number;
  total_cookies: number;
  total_third_party: number;
  total_passwords: number;
  total_autofill: number;
  installed_count: number;
}

// ---- Shared list form: [name, count] pairs, largest count first ----

export type NameCount = [name: string, count: number];

// ---- URL sensitivity classifier (answer of classify_history) ----

export interface SensitiveHit {
  url: string;
  title: string;
  host: string;
  last_visit_unix: number | null;
  browser: string;
  category: string;
  emoji: string;
  score: number;
  reason: string;
}

export interface ClassifyResult {
  flagged: SensitiveHit[];
  total_urls_scanned: number;
  category_counts: NameCount[];
  used_foundation_models: boolean;
}

// ---- AI prompt classifier (answer of classify_ai_prompts) ----

export interface PromptHit {
  source: string;
  source_label: string;
  source_emoji: string;
  project: string | null;
  session_id: string | null;
  prompt: string;
  timestamp_unix: number | null;
  category: string;
  category_emoji: string;
  score: number;
  reason: string;
}

export interface PromptScanResult {
  flagged: PromptHit[];
  total_prompts_scanned: number;
  total_files_scanned: number;
  category_counts: NameCount[];
  source_counts: NameCount[];
}

// ---- AI tool traces (answer of scan_ai_history) ----

export interface AiToolEntry {
  key: string;
  label: string;
  icon: string;
  installed: boolean;
  data_path: string | null;
  disk_bytes: number;
  conversation_count: number;
  last_active_unix: number | null;
  notes: string[];
}

export interface AiHistoryReport {
  tools: AiToolEntry[];
  total_disk_bytes: number;
  total_conversations: number;
  installed_count: number;
}

// ---- AI cache clearing (answer of clear_ai_caches) ----

export interface CacheClearResult {
  bytes_freed: number;
  files_deleted: number;
  dirs_cleared: number;
  paths_cleared: string[];
}

// ---- The "scan-progress" event payload ----

export type ProgressStatus = 'started' | 'active' | 'done';

export interface ProgressCounts {
  urls?: number;
  files?: number;
  cookies?: number;
  passwords?: number;
  ai_prompts?: number;
  trackers?: number;
  privacy_score?: number;
}

export interface ScanProgress {
  stage: string;
  status?: ProgressStatus;
  label?: string;
  path?: string;
  counts?: ProgressCounts;
}
