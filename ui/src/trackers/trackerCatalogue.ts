// The tracker catalogue: the eleven tracker categories and a profile for each
// of 52 known trackers, keyed by the registrable domain their cookies are set
// on, plus the profile shown for any other domain.
import { registrableDomain } from './domains';

export type TrackerCategory =
  | 'ad-network'
  | 'retargeting'
  | 'analytics'
  | 'social-pixel'
  | 'content-rec'
  | 'search-engine'
  | 'measurement'
  | 'session-replay'
  | 'identity-graph'
  | 'chat-support'
  | 'marketing-automation';

export const trackerCategoryLabels: Readonly<Record<TrackerCategory, string>> = {
  'ad-network': 'Ad network',
  retargeting: 'Retargeting',
  analytics: 'Analytics',
  'social-pixel': 'Social pixel',
  'content-rec': 'Content recommendation',
  'search-engine': 'Search engine',
  measurement: 'Audience measurement',
  'session-replay': 'Session replay',
  'identity-graph': 'Identity graph',
  'chat-support': 'Chat / support',
  'marketing-automation': 'Marketing automation',
};

export const trackerCategoryEmoji: Readonly<Record<TrackerCategory, string>> = {
  'ad-network': '🎯',
  retargeting: '🔁',
  analytics: '📊',
  'social-pixel': '📱',
  'content-rec': '📰',
  'search-engine': '🔍',
  measurement: '📈',
  'session-replay': '🎥',
  'identity-graph': '🆔',
  'chat-support': '💬',
  'marketing-automation': '📨',
};

export interface TrackerProfile {
  name: string;
  emoji: string;
  category: TrackerCategory;
  owner: string;
  hq: string;
  summary: string;
  tracks: readonly string[];
}

const US = 'United States';
const GOOGLE = 'Google (Alphabet)';

/** A profile whose emoji is its category's. */
function profile(
  name: string,
  category: TrackerCategory,
  owner: string,
  hq: string,
  summary: string,
  tracks: readonly string[],
): TrackerProfile {
  return { name, emoji: trackerCategoryEmoji[category], category, owner, hq, summary, tracks };
}

export const trackerProfiles: Readonly<Record<string, TrackerProfile>> = {
  // ---- Ad networks ----
  'doubleclick.net': profile(
    'Google DoubleClick',
    'ad-network',
    GOOGLE,
    US,
    "Google's ad-serving and bidding platform for advertisers and publishers. Its cookies are set on a large share of ad-supported websites.",
    [
      'Ads shown to you and whether you clicked them',
      'Pages visited on sites that carry Google ads',
      'A cookie ID used to cap and target ad views',
      'Purchases and sign-ups reported back by advertisers',
    ],
  ),
  'googlesyndication.com': profile(
    'Google AdSense',
    'ad-network',
    GOOGLE,
    US,
    "Google's program that places ads on publishers' sites and shares the revenue with them. Its ad tags load from this domain on millions of pages.",
    [
      'Pages that showed AdSense ads to you',
      'Ad impressions and clicks tied to your browser',
      'Interest signals used to choose which ads appear',
    ],
  ),
  'googleadservices.com': profile(
    'Google Ads conversion',
    'ad-network',
    GOOGLE,
    US,
    "Google Ads' conversion tracking: advertisers' sites report back to Google when a visitor who clicked an ad signs up or buys.",
    [
      'Which Google ad you clicked before visiting a site',
      'Purchases, sign-ups and other actions after the click',
      'Click identifiers that link the ad to the action',
    ],
  ),
  'adnxs.com': profile(
    'Xandr (AppNexus)',
    'ad-network',
    'Microsoft',
    US,
    'An ad exchange and ad-serving platform, formerly AppNexus, bought by AT&T and later by Microsoft. It runs real-time auctions for ad space on many sites.',
    [
      'A cookie ID shared with bidders in ad auctions',
      'Pages where its ad auctions ran during your visit',
      'Interest segments attached to your browser ID',
    ],
  ),
  'rubiconproject.com': profile(
    'Magnite (Rubicon Project)',
    'ad-network',
    'Magnite',
    US,
    "Magnite, formed from the Rubicon Project and Telaria, is a large independent exchange that sells publishers' ad space through real-time auctions.",
    [
      "A browser ID synced with ad buyers' own IDs",
      'Pages and ad slots auctioned while you browsed',
      'Device and location hints sent with bid requests',
    ],
  ),
  'openx.net': profile(
    'OpenX',
    'ad-network',
    'OpenX',
    US,
    "An independent ad exchange that auctions ad space on publishers' sites and apps to many advertisers and demand-side platforms.",
    [
      "A cookie ID matched with partners' user IDs",
      'Pages where your ad impressions were sold',
      'Browser, device and rough location in bid requests',
    ],
  ),
  'pubmatic.com': profile(
    'PubMatic',
    'ad-network',
    'PubMatic',
    US,
    'A supply-side platform that helps publishers sell their ad space in real-time auctions to many ad buyers at once.',
    [
      'A cookie ID synced with demand-side platforms',
      'Pages and ad slots offered for sale during your visit',
      'Device and approximate location sent to bidders',
    ],
  ),
  'casalemedia.com': profile(
    'Index Exchange',
    'ad-network',
    'Index Exchange',
    'Canada',
    "A Canadian ad exchange, long known as Casale Media, that runs header-bidding auctions for publishers' ad space.",
    ["A cookie ID synced with ad buyers' IDs", 'Pages and ad slots auctioned during your visits'],
  ),
  '33across.com': profile(
    '33Across',
    'ad-network',
    '33Across',
    US,
    "An ad exchange that sells publishers' ad space and offers a shared ID meant to recognise visitors without third-party cookies.",
    ['A cookie ID and a shared identifier for your browser', 'Pages where its ads and auctions were loaded'],
  ),
  'adform.net': profile(
    'Adform',
    'ad-network',
    'Adform',
    'Denmark',
    'A Danish advertising platform offering ad serving and ad buying tools to agencies, advertisers and publishers, mostly in Europe.',
    ['A cookie ID used to count and target ad views', 'Ad impressions, clicks and later site visits'],
  ),
  'everesttech.net': profile(
    'Adobe Advertising Cloud',
    'ad-network',
    'Adobe',
    US,
    "Adobe's ad-buying platform, built from TubeMogul and Efficient Frontier, which places and measures display, video and search ads.",
    ['Ad views and clicks linked to a cookie ID', "Visits to advertisers' sites after seeing an ad"],
  ),
  'mathtag.com': profile(
    'MediaMath',
    'ad-network',
    'MediaMath',
    US,
    'A demand-side platform through which advertisers and agencies bid for ad impressions across many exchanges in real time.',
    ["A cookie ID matched with exchanges' user IDs", 'Ads bid on and shown to your browser'],
  ),

  // ---- Social pixels ----
  'facebook.com': profile(
    'Meta Pixel (Facebook)',
    'social-pixel',
    'Meta',
    US,
    "Meta's tracking code that websites add to measure their Facebook and Instagram ads. It reports visits and actions on those sites back to Meta.",
    [
      'Pages you view on sites that run the pixel',
      'Purchases, sign-ups and other on-site actions',
      'Your Facebook login cookie, when you are signed in',
      'Browser and device details sent with each event',
    ],
  ),
  'facebook.net': profile(
    'Meta Pixel CDN',
    'social-pixel',
    'Meta',
    US,
    "The domain from which Meta serves the pixel script and its software development kit to websites that use Meta's ad tools.",
    ['Requests for the pixel script on pages you open'],
  ),
  'tiktok.com': profile(
    'TikTok Pixel',
    'social-pixel',
    'ByteDance',
    'China (HQ Beijing)',
    "TikTok's conversion-tracking code for advertisers. It reports visits and actions on their sites so TikTok can measure and target ads.",
    [
      "Pages viewed and actions taken on advertisers' sites",
      'A cookie ID linking events to your browser',
      'Hashed email or phone number when sites send them',
    ],
  ),
  'pinterest.com': profile(
    'Pinterest Tag',
    'social-pixel',
    'Pinterest',
    US,
    "Pinterest's conversion tag, used by advertisers to measure the results of their Pinterest ads and to build audiences for retargeting.",
    [
      "Page views and checkouts on advertisers' sites",
      'A cookie ID tied to your Pinterest account, if any',
      'Products you viewed or added to a basket',
    ],
  ),
  'linkedin.com': profile(
    'LinkedIn Insight',
    'social-pixel',
    'Microsoft',
    US,
    "LinkedIn's Insight Tag, used by advertisers for conversion tracking, retargeting and reports on their visitors' professional demographics.",
    [
      'Pages you visit on sites that carry the tag',
      'Your LinkedIn member ID when you are signed in',
      'Job title, industry and company size in aggregate reports',
    ],
  ),
  'twitter.com': profile(
    'X / Twitter Pixel',
    'social-pixel',
    'X Corp',
    US,
    'The website tag of X (formerly Twitter), used by advertisers to measure conversions from their X ads and to build audiences.',
    [
      "Visits and actions on advertisers' sites",
      'Your X account cookie when you are signed in',
      'A personalisation ID used for ad targeting',
    ],
  ),
  't.co': profile(
    'X / Twitter Link Wrapper',
    'social-pixel',
    'X Corp',
    US,
    "X's link shortener. Links posted on X pass through t.co, which records each click before sending you on to the site.",
    ['Links you opened from posts on X', 'The time of each click and your browser details'],
  ),
  'snapchat.com': profile(
    'Snap Pixel',
    'social-pixel',
    'Snap Inc.',
    US,
    "Snap's conversion pixel that advertisers use to measure and optimise Snapchat ads based on what visitors do on their sites.",
    [
      "Pages viewed and purchases on advertisers' sites",
      'A cookie ID linking events across visits',
      'Hashed email or phone number when sites send them',
    ],
  ),
  'reddit.com': profile(
    'Reddit Pixel',
    'social-pixel',
    'Reddit',
    US,
    "Reddit's conversion pixel for advertisers, which reports site visits and actions so Reddit can measure and target its ads.",
    [
      "Page visits and sign-ups on advertisers' sites",
      'A cookie ID tied to your Reddit account if signed in',
      'Browser and device details sent with each event',
    ],
  ),

  // ---- Analytics ----
  'google-analytics.com': profile(
    'Google Analytics',
    'analytics',
    GOOGLE,
    US,
    'The most widely used web analytics service. Site owners use it to see how visitors arrive and what they do; it runs on a large share of all websites.',
    [
      'Pages you view, with time spent and scroll events',
      'How you arrived: search, ad, link or campaign',
      'A client ID cookie that recognises return visits',
      'Device, browser, screen size and approximate location',
    ],
  ),
  'googletagmanager.com': profile(
    'Google Tag Manager',
    'analytics',
    GOOGLE,
    US,
    "Google's tag manager, which loads a site's analytics and advertising tags from one container script that the site owner controls.",
    ["Requests for a site's tag container on page load", 'Which other trackers the site loads for you'],
  ),
  'mixpanel.com': profile(
    'Mixpanel',
    'analytics',
    'Mixpanel',
    US,
    'A product analytics service that records user actions in websites and apps so companies can study funnels and retention.',
    [
      'Clicks, sign-ups and other events you trigger',
      'A distinct ID that follows you across sessions',
      'Device, browser and approximate location',
    ],
  ),
  'amplitude.com': profile(
    'Amplitude',
    'analytics',
    'Amplitude',
    US,
    'A product analytics platform that collects in-app and on-site events to show companies how people use their products.',
    [
      'Events such as clicks, searches and purchases',
      'A device ID and a user ID kept across sessions',
      'Platform, browser and approximate location',
    ],
  ),
  'chartbeat.com': profile(
    'Chartbeat',
    'analytics',
    'Chartbeat',
    US,
    'A real-time audience analytics service used mainly by news publishers to see which articles are being read right now.',
    [
      'Articles you read and how long you stay on each',
      'Scrolling and engagement on every page',
      'A cookie ID that marks new and returning readers',
    ],
  ),
  'nr-data.net': profile(
    'New Relic',
    'analytics',
    'New Relic',
    US,
    "A performance-monitoring service. Its browser agent reports page load times and script errors from visitors' browsers to site owners.",
    [
      'Page load timing measured in your browser',
      'Script errors and slow requests on pages you visit',
      'Session identifiers that group your page views',
    ],
  ),

  // ---- Identity graphs ----
  'demdex.net': profile(
    'Adobe Audience Manager',
    'identity-graph',
    'Adobe',
    US,
    "Adobe's data management platform. It gives each browser an ID and sorts visitors into audience segments that companies use for ads and personalisation.",
    [
      'A cross-site Adobe ID stored in a cookie',
      'Audience segments built from your visits',
      'ID syncs with ad platforms and other partners',
    ],
  ),
  'bluekai.com': profile(
    'Oracle BlueKai',
    'identity-graph',
    'Oracle',
    US,
    'A data management platform and data marketplace acquired by Oracle, used to build and trade audience segments; Oracle has since wound down its ad business.',
    [
      'A cookie ID that identifies your browser',
      'Interest segments inferred from sites you visit',
      'ID matches shared with partner ad platforms',
    ],
  ),
  'rlcdn.com': profile(
    'LiveRamp',
    'identity-graph',
    'LiveRamp',
    US,
    'An identity resolution company whose graph links cookies, devices and hashed emails to one person-level ID shared with advertisers.',
    [
      'A cookie ID mapped to its identity graph',
      'Hashed email addresses supplied by partner sites',
      'Links between your browsers and devices',
    ],
  ),
  'krxd.net': profile(
    'Salesforce Audience Studio (Krux)',
    'identity-graph',
    'Salesforce',
    US,
    "Salesforce's data management platform, built on its purchase of Krux, used by publishers and marketers to collect and segment audience data.",
    ['Pages you read and the segments they put you in', 'A cookie ID synced with ad partners'],
  ),
  'agkn.com': profile(
    'TransUnion (Neustar / Aggregate Knowledge)',
    'identity-graph',
    'TransUnion',
    US,
    "The credit bureau's marketing arm, built on Neustar and its Aggregate Knowledge unit, which links online IDs to its consumer identity data.",
    [
      "A cookie ID matched to TransUnion's identity graph",
      'Ad exposures used for attribution reports',
      'Household and demographic segments tied to the ID',
    ],
  ),
  'segment.io': profile(
    'Segment (Twilio)',
    'identity-graph',
    'Twilio',
    US,
    'A customer data platform owned by Twilio that collects events from sites and apps and forwards them to many other analytics and ad tools.',
    [
      'Page views and events you trigger on a site',
      'An anonymous ID and, after login, your user ID',
      "Data forwarded to the site's other tools",
    ],
  ),

  // ---- Retargeting ----
  'criteo.com': profile(
    'Criteo',
    'retargeting',
    'Criteo',
    'France',
    'A French retargeting company that shows you ads for products you looked at on shopping sites, across the many sites of its network.',
    [
      'Products you viewed or left in a basket',
      'Pages visited on partner shopping sites',
      'A cookie ID shared across its publisher network',
      'Ad views and clicks used to measure sales',
    ],
  ),
  'criteo.net': profile(
    'Criteo CDN',
    'retargeting',
    'Criteo',
    'France',
    'The domain from which Criteo serves its scripts and ad images to the websites of its partners.',
    ['Requests for Criteo scripts on pages you open'],
  ),
  'amazon-adsystem.com': {
    ...profile(
      'Amazon Advertising',
      'retargeting',
      'Amazon',
      US,
      "Amazon's advertising system, which serves ads on and off Amazon and lets advertisers target them with Amazon's shopping data.",
      [
        'Ads shown to you on sites outside Amazon',
        'A cookie ID linked to ad views and clicks',
        'Shopping interests used to pick which ads appear',
      ],
    ),
    emoji: '🛒',
  },
  'adroll.com': profile(
    'AdRoll',
    'retargeting',
    'NextRoll',
    US,
    'A retargeting platform from NextRoll that helps smaller businesses show ads to people who have visited their sites.',
    [
      'Pages visited on sites that use AdRoll',
      'Products viewed and purchases made',
      'A cookie ID shared with ad exchanges',
    ],
  ),

  // ---- Search engines ----
  'bing.com': profile(
    'Microsoft Bing',
    'search-engine',
    'Microsoft',
    US,
    "Microsoft's search engine. Its Universal Event Tracking tag and Microsoft Advertising use bing.com cookies to measure ad results.",
    [
      'Searches you make on Bing',
      "Visits to advertisers' sites after Bing ads",
      'A cookie ID (MUID) used across Microsoft sites',
    ],
  ),
  'yandex.ru': profile(
    'Yandex',
    'search-engine',
    'Yandex N.V.',
    'Russia (recently restructured to Netherlands)',
    "Russia's largest search engine and internet company. Its Metrica analytics service and ad network set cookies on many Russian-language sites.",
    [
      'Pages you view on sites that run Yandex Metrica',
      'Clicks, scrolls and form use from session recordings',
      'A cookie ID used for ads and analytics',
    ],
  ),
  'yahoo.com': profile(
    'Yahoo',
    'search-engine',
    'Apollo Global Management',
    US,
    'A web portal, search engine and ad company owned by Apollo Global Management, whose ad platform buys and sells ads across many sites.',
    [
      'Pages and ads viewed on Yahoo and partner sites',
      'A cookie ID used for ad targeting',
      'Activity on Yahoo services when you are signed in',
    ],
  ),

  // ---- Session replay ----
  'clarity.ms': profile(
    'Microsoft Clarity',
    'session-replay',
    'Microsoft',
    US,
    "Microsoft's free session-replay and heatmap tool. Sites use it to record and replay how visitors move, click and scroll.",
    [
      'Mouse movements, clicks and scrolling',
      'Recordings of your sessions on a site',
      'Pages viewed and time spent on each',
      'A cookie ID that links your visits together',
    ],
  ),
  'hotjar.com': profile(
    'Hotjar',
    'session-replay',
    'Contentsquare',
    'Malta / France',
    'A session-recording, heatmap and survey tool, now part of Contentsquare, used by many sites to watch how visitors use their pages.',
    [
      'Recordings of clicks, taps and mouse movement',
      'Scroll depth and heatmaps of each page',
      'Answers to on-site surveys and feedback widgets',
      'A user ID cookie that links your sessions',
    ],
  ),
  'fullstory.com': profile(
    'FullStory',
    'session-replay',
    'FullStory',
    US,
    'A digital-experience analytics service that records complete user sessions so companies can replay them and search them for problems.',
    [
      'Clicks, scrolls and typing in page fields',
      'Full replays of your sessions on a site',
      'A cookie ID that ties your sessions together',
    ],
  ),

  // ---- Chat and support ----
  'intercom.io': profile(
    'Intercom',
    'chat-support',
    'Intercom',
    'Ireland / United States',
    'A customer messaging platform whose chat widget appears on many sites and apps, used for support, onboarding and sales.',
    [
      'Pages you visit on a site with the widget',
      'Your chat messages and contact details',
      'A visitor ID cookie kept between visits',
    ],
  ),
  'drift.com': profile(
    'Drift (Salesloft)',
    'chat-support',
    'Salesloft',
    US,
    'A conversational marketing and sales chat tool owned by Salesloft, used mainly on business-to-business websites.',
    [
      'Chat conversations and the details you give',
      'Pages viewed on sites with the Drift widget',
      'A visitor ID used to recognise you on return',
    ],
  ),
  'zendesk.com': profile(
    'Zendesk',
    'chat-support',
    'Zendesk',
    US,
    'A customer service platform whose help centres and chat widget are used by many companies to handle support requests.',
    [
      'Support chats and tickets you submit',
      'Help-centre pages you read',
      'A cookie ID for the chat widget session',
    ],
  ),

  // ---- Marketing automation ----
  'hubspot.com': profile(
    'HubSpot',
    'marketing-automation',
    'HubSpot',
    US,
    'A marketing and CRM platform. Its tracking code ties site visits to contact records once a visitor fills in a form.',
    [
      'Pages you view on sites that use HubSpot',
      'Form submissions linked to your email address',
      'A visitor cookie (hubspotutk) kept across visits',
    ],
  ),
  'marketo.com': profile(
    'Marketo (Adobe)',
    'marketing-automation',
    'Adobe',
    US,
    "Adobe's marketing automation platform. Its Munchkin tracking code records visits so they can be linked to leads in a company's database.",
    [
      'Pages viewed on sites that run Marketo',
      'Email opens and link clicks from campaigns',
      'A cookie ID linked to your lead record',
    ],
  ),
  'pardot.com': profile(
    'Salesforce Account Engagement (Pardot)',
    'marketing-automation',
    'Salesforce',
    US,
    "Salesforce's business-to-business marketing automation tool, formerly Pardot, which scores prospects by the pages they view and the forms they fill in.",
    [
      'Page visits tied to a prospect record',
      'Form fills and marketing email clicks',
      'A visitor ID cookie used for lead scoring',
    ],
  ),

  // ---- Content recommendation ----
  'taboola.com': profile(
    'Taboola',
    'content-rec',
    'Taboola',
    'Israel / United States',
    'A content-recommendation network behind the sponsored article links shown under stories on many news sites.',
    [
      'Articles you read on partner news sites',
      'Sponsored links you were shown and clicked',
      'A cookie ID shared across its publisher network',
      'Interests inferred from your reading',
    ],
  ),
  'outbrain.com': profile(
    'Outbrain',
    'content-rec',
    'Outbrain',
    'Israel / United States',
    "A content-recommendation network that places \"you may also like\" links and sponsored stories on publishers' pages.",
    [
      'Articles you read on partner sites',
      'Recommendations shown to you and clicked',
      'A cookie ID that follows you across publishers',
    ],
  ),

  // ---- Audience measurement ----
  'scorecardresearch.com': profile(
    'Comscore',
    'measurement',
    'Comscore',
    US,
    'A media measurement company. Its scorecardresearch.com beacon counts audiences for publishers and advertisers across many sites.',
    [
      'Pages you view on measured sites',
      'A cookie ID used for audience panels and counts',
      'Video and ad views reported to media buyers',
    ],
  ),
};

/** The profile shown for a domain without a catalogue entry. */
export function fallbackProfile(domain: string): TrackerProfile {
  return {
    name: domain,
    emoji: '🌐',
    category: 'ad-network',
    owner: 'Unknown',
    hq: 'Unknown',
    summary:
      "We don't have a curated profile for this domain yet. It dropped cookies on your computer while you were browsing — typically that means an ad network, analytics tool, or third-party widget on a site you visited.",
    tracks: [
      "Page visits where this domain's script loaded",
      'A persistent cookie identifier tying sessions together',
      'Likely shared with downstream ad-tech partners',
    ],
  };
}

/** The profile of a tracker host's registrable domain, or the fallback. */
export function trackerProfile(host: string): TrackerProfile {
  const domain = registrableDomain(host);
  return Object.hasOwn(trackerProfiles, domain) ? trackerProfiles[domain] : fallbackProfile(domain);
}
