import { describe, expect, it } from 'vitest';
import { LANGUAGES } from '@core/format/language';
import * as owners from '../texts';
import { dictionaries } from './dictionaries';

const ru = dictionaries.ru;

// Every group with its keys in order (groups come in the order of their owners).
const EXPECTED: Record<string, string> = {
  app: 'name',
  unsaved: 'title text stay discard',
  nav:
    'habits today tasks goals health finance calendar startups business support account ' +
    'menu skipToContent',
  common:
    'date week noSession untitled soon soonText create cancel save close delete edit ' +
    'loading noConnection retry noSuchDate',
  units: 'g kg m h min km kcal ml',
  hero:
    'habits relationships friends travel journal q1 q2 q3 q4 q5 q6 q7 q8 q9 q10 q11 q12 ' +
    'goals tasks health finance calendar business support account',
  layout:
    'title text healthParts saved save health.food health.activity health.weight ' +
    'health.water health.vitals health.meds health.labs health.visits health.ask ' +
    'healthHint.food healthHint.activity healthHint.weight healthHint.water ' +
    'healthHint.vitals healthHint.meds healthHint.labs healthHint.visits healthHint.ask',
  onboarding:
    'title step aboutTitle aboutText sex male female age weight height heightHint ' +
    'pickTitle pickText next back skip finish badAge badWeight badHeight',
  journals:
    'title manage new save saved edit deleted discuss discussDraft search empty emptyText ' +
    'mood tags tagsHint titleField text textPh promptLabel anotherPrompt usePrompt streak ' +
    'count moodMonth chatTitle date about.relationships about.friends about.travel ' +
    'about.custom chatHint.relationships chatHint.friends chatHint.travel chatHint.custom ' +
    'manager.title manager.text manager.show manager.hide manager.create manager.name ' +
    'manager.icon manager.createBtn manager.remove manager.removeConfirm manager.created ' +
    'prompts.relationships.p1 prompts.relationships.p2 prompts.relationships.p3 ' +
    'prompts.relationships.p4 prompts.relationships.p5 prompts.relationships.p6 ' +
    'prompts.relationships.p7 prompts.relationships.p8 prompts.friends.p1 ' +
    'prompts.friends.p2 prompts.friends.p3 prompts.friends.p4 prompts.friends.p5 ' +
    'prompts.friends.p6 prompts.friends.p7 prompts.friends.p8 prompts.travel.p1 ' +
    'prompts.travel.p2 prompts.travel.p3 prompts.travel.p4 prompts.travel.p5 ' +
    'prompts.travel.p6 prompts.travel.p7 prompts.travel.p8 prompts.custom.p1 ' +
    'prompts.custom.p2 prompts.custom.p3 prompts.custom.p4 prompts.custom.p5 ' +
    'prompts.custom.p6 prompts.custom.p7 prompts.custom.p8 suggest.relationships ' +
    'suggest.friends suggest.travel suggest.custom entries remove notFound icons.heart ' +
    'icons.users icons.plane icons.book icons.star icons.moon icons.sun icons.leaf ' +
    'icons.brain icons.sparkles icons.palette icons.music icons.camera icons.dumbbell ' +
    'icons.briefcase',
  daySummary:
    'button title text finish events moveTitle nothingLeft moveButton moved learnedTitle ' +
    'learnedLabel learnedHint learnedPrefix mood goalsTitle goals saved',
  habits:
    'title text add empty emptyText showArchived archive unarchive saved deleteConfirm ' +
    'check minPrefix comeBack streakHint streakDays streakWeeks frozen rate30 weekDone ' +
    'daily timesLabel today all noneToday schedule.daily schedule.weekdays ' +
    'schedule.times_per_week wd.d1 wd.d2 wd.d3 wd.d4 wd.d5 wd.d6 wd.d7 fields.title ' +
    'fields.min fields.minHint fields.schedule fields.times fields.goal fields.noGoal ' +
    'fields.remind fields.remindHint fields.streaks fields.streaksHint fields.days ' +
    'fields.started fields.startedHint archived grid remindAt deleted errors.title ' +
    'errors.weekdays errors.remind',
  weekly:
    'button title text prev next goalTime tasksDone habits weight money mood wins lessons ' +
    'focus focusHint save saved',
  morning:
    'button title step1 step2 step3 stepOf back next finish done noOverdue allToday today ' +
    'tomorrow someday doneIt focusHint focusLimit fromGoals addTask toPlace allPlaced ' +
    'windows free dragHint clearTime minutes',
  inbox: 'title add empty toToday',
  theme: 'photos label light dark system',
  search: 'placeholder empty hint',
  today: 'title events goalTime activity expenses widgetPlaceholder star',
  db:
    'openFailedTitle openFailedText restoreFromExport startOver startOverHint ' +
    'migrationFailedTitle migrationFailedText',
  auth:
    'title subtitle googleUnavailable consentFirst signInGoogle or welcome.title ' +
    'welcome.text welcome.reminders welcome.plan welcome.summary welcome.settings ' +
    'welcome.google welcome.ok tg.signIn tg.hint tg.waitTitle tg.step1 tg.step2 tg.step3 ' +
    'tg.codeLabel tg.codeHint tg.openBot tg.openAgain tg.rejected tg.consent_required ' +
    'tg.expired waitingBrowser age18 acceptTerms terms privacy signOut failed offline ' +
    'browserDone',
  tasks:
    'title new placeholder add hint emptyTitle emptyText groups.overdue groups.today ' +
    'groups.tomorrow groups.later groups.someday groups.done complete reopen edit ' +
    'fields.title fields.date fields.time fields.priority fields.goal fields.area ' +
    'fields.note noArea allAreas filter more less fromText priority.p0 priority.p1 ' +
    'priority.p2 priority.p3 noGoal todayWidget todayEmpty all moveTo moveLabel dropHere ' +
    'deleted notFound words.today words.dayAfterTomorrow words.tomorrow words.mon words.tue ' +
    'words.wed words.thu words.fri words.sat words.sun words.beforeWeekday words.beforeTime',
  goals:
    'type.classic type.target type.average type.milestones type.habit type.boolean ' +
    'typeHint.classic typeHint.target typeHint.average typeHint.milestones typeHint.habit ' +
    'typeHint.boolean pace.behind pace.ahead pace.onTrack pace.hint pace.expected ' +
    'milestones.add values.sum values.avg values.date values.value values.note values.add ' +
    'habit.linked habit.none bool.done bool.markDone title create addChild emptyTitle ' +
    'emptyText viewColumns viewTree view filterStatus filterArea all noGoalsInLevel ' +
    'fields.goalType fields.title fields.description fields.level fields.area ' +
    'fields.parent fields.noParent fields.metricUnit fields.metricUnitHint ' +
    'fields.startValue fields.targetValue fields.currentValue fields.dueDate ' +
    'fields.progressMode fields.progressManual fields.achievable fields.reason ' +
    'fields.linkedMetric fields.linkedHint linked.weight linked.run_km linked.walk_km ' +
    'linked.swim_m linked.income_total linked.expense_category linked.business_revenue ' +
    'linked.business_profit level.decade level.year level.quarter level.month area.health ' +
    'area.finance area.career area.startup area.business area.relations area.personal ' +
    'status.active status.done status.paused status.dropped progressMode.auto ' +
    'progressMode.manual progressMode.linked actions.edit actions.done actions.pause ' +
    'actions.resume actions.drop actions.move actions.link actions.delete actions.reopen ' +
    'dropTitle dropText moveTitle link.title link.asChild link.asChildHint link.asParent ' +
    'link.asParentHint link.nowIn link.noCandidates link.save link.addChildren ' +
    'moveError.level moveError.cycle moveError.not_found errors.required errors.too_long ' +
    'errors.bad_date errors.pct_range errors.linked_required deleteConfirm progress due ' +
    'noDue children noChildren history noHistory events eventsSoon markDoneTitle ' +
    'markDoneText markDoneYes created saved close smart.label smart.S smart.M smart.A ' +
    'smart.R smart.T smart.state.pass smart.state.fail smart.state.unknown ' +
    'smart.hint.specific smart.hint.measurable smart.hint.achievable smart.hint.pace ' +
    'smart.hint.relevant smart.hint.time_missing smart.hint.time_past ' +
    'smart.hint.time_window_month smart.hint.time_window_quarter ' +
    'smart.hint.time_window_year smart.hint.time_window_decade ' +
    'smart.hint.time_after_parent todayWidget todayEmpty review.title review.intro ' +
    'review.done review.carry review.drop review.next review.skip review.newTitle ' +
    'review.newHint review.add review.finish review.nothing entry.badNumber entry.outOfSpan',
  health:
    'water.title water.total water.glass water.bottle water.custom water.add water.target ' +
    'water.glassSize water.settings water.empty water.remove water.done vitals.title ' +
    'vitals.sys vitals.dia vitals.pulse vitals.time vitals.note vitals.notePh vitals.save ' +
    'vitals.empty vitals.bp vitals.pulseValue vitals.high vitals.low vitals.badPair ' +
    'vitals.badEmpty vitals.badRange vitals.unitBp vitals.unitPulse vitals.hint movedTo ' +
    'dropHint files.labTitle files.visitTitle files.attach files.privacy ' +
    'files.privacyLocal files.badType files.tooBig files.download files.analyze ' +
    'files.reanalyze files.reading files.otherDevice files.found files.applyLabs ' +
    'files.applyVisit files.applied files.done files.labPanel files.doctor files.kb files.mb ' +
    'weightLast ' +
    'per100 medReminder botFood botAiEstimate botNeedKcal title tabs.day tabs.charts ' +
    'tabs.products tabs.kinds tabs.meds tabs.labs tabs.visits tabs.ask meds.today ' +
    'meds.noDoses meds.taken meds.list meds.empty meds.add meds.edit meds.name meds.dose ' +
    'meds.dosePh meds.times meds.timesPh meds.timesHint meds.everyDays meds.start ' +
    'meds.end meds.withFood meds.food.none meds.food.before meds.food.after ' +
    'meds.food.with meds.note meds.remind meds.remindHint meds.period meds.noEnd ' +
    'meds.every meds.finished meds.badTimes meds.saved meds.deleted meds.disclaimer ' +
    'labs.add labs.empty labs.date labs.panel labs.panelPh labs.indicator ' +
    'labs.indicatorPh labs.value labs.unit labs.ref labs.refPh labs.lab labs.note ' +
    'labs.low labs.high labs.normal labs.history labs.search visits.add visits.empty ' +
    'visits.date visits.doctor visits.doctorPh visits.clinic visits.reason ' +
    'visits.conclusion visits.recommendations visits.nextDate visits.next ask.title ' +
    'ask.text ask.placeholder ask.context ask.contextHint ask.send ask.thinking ' +
    'ask.disclaimer ask.urgent ask.history medical.required medical.badDate ' +
    'medical.noReading prevDay nextDay today summary.eaten ' +
    'summary.norm summary.burned summary.noNorm kcal pfc meal.breakfast meal.lunch ' +
    'meal.dinner meal.snack addFood activities addActivity noActivities weight weightKg ' +
    'weightSave weightNone weightNeeded lastWeight profile.title profile.intro ' +
    'profile.sex profile.male profile.female profile.birthYear profile.height ' +
    'profile.factor profile.factorHint profile.factors.f1_2 profile.factors.f1_375 ' +
    'profile.factors.f1_55 profile.factors.f1_725 profile.target profile.tooLow ' +
    'profile.edit profile.required food.title food.search food.searchHint food.results ' +
    'food.tabProducts food.tabDishes food.tabQuick food.grams food.portions ' +
    'food.portionOf food.tooMuch food.editTitle food.meal food.kcal food.result food.add ' +
    'food.noResults food.quickTitle food.quickKcal food.quickGrams food.saveAsProduct ' +
    'food.mine food.approx food.approxHint food.eatenWeight food.noDishes activity.title ' +
    'activity.type activity.types.run activity.types.walk activity.types.swim ' +
    'activity.types.custom activity.newType activity.typeName activity.typeNameHint ' +
    'activity.intensity activity.intensities.light activity.intensities.moderate ' +
    'activity.intensities.vigorous activity.kinds.add activity.kinds.manage ' +
    'activity.kinds.title activity.kinds.text activity.kinds.empty activity.kinds.rename ' +
    'activity.kinds.archive activity.kinds.unarchive activity.kinds.hidden ' +
    'activity.distanceKm activity.distanceM activity.duration activity.durationHint ' +
    'activity.steps activity.stepsHint activity.style activity.styles.leisure ' +
    'activity.styles.freestyle_moderate activity.styles.freestyle_fast ' +
    'activity.styles.breaststroke activity.styles.backstroke activity.styles.butterfly ' +
    'activity.kcal activity.kcalAuto activity.kcalManual activity.pace activity.note ' +
    'products.mine products.add products.edit products.name products.per100 products.kcal ' +
    'products.protein products.fat products.carbs products.portionG products.portionName ' +
    'products.portionNameHint products.archive products.unarchive products.copy ' +
    'products.empty products.builtin products.dishes products.addDish products.dishName ' +
    'products.dishTotal products.dishTotalHint products.dishItems products.dishAddItem ' +
    'products.dishPer100 products.noDishes charts.water charts.waterTarget charts.vitals ' +
    'charts.sys charts.dia charts.pulse charts.weight charts.weightAvg ' +
    'charts.weightPoints charts.period charts.months charts.kcal charts.eaten ' +
    'charts.burned charts.norm charts.distance charts.week charts.notEnough charts.noData ' +
    'charts.table charts.chart widget.title widget.kcal widget.km widget.empty saved ' +
    'deleted',
  finance:
    'import.button import.title import.text import.choose import.readError import.columns ' +
    'import.noLines import.preview import.more import.run import.done import.rules ' +
    'import.rulesHint import.rulePattern import.addRule import.field.date ' +
    'import.field.amount import.field.income import.field.expense import.field.currency ' +
    'import.field.description import.field.category import.readProblem.too_large ' +
    'import.readProblem.not_statement import.readProblem.bad_xlsx import.readProblem.empty ' +
    'import.summary import.rowProblem import.reason.bad_date import.reason.bad_amount ' +
    'import.reason.zero_amount import.reason.no_amount import.reason.zero_minor ' +
    'import.reason.no_category import.running recurring.text recurring.perMonth ' +
    'recurring.add recurring.empty recurring.emptyText recurring.due recurring.confirm ' +
    'recurring.confirmed recurring.skip recurring.next recurring.remindShort ' +
    'recurring.saved recurring.title recurring.titlePh recurring.kindLabel ' +
    'recurring.periodLabel recurring.anchor recurring.anchorHint recurring.remind ' +
    'recurring.remindDays recurring.active recurring.period.monthly ' +
    'recurring.period.weekly recurring.period.yearly recurring.bot movedTo title ' +
    'tabs.recurring tabs.list tabs.report tabs.dynamics tabs.budgets tabs.categories ' +
    'mainCurrency loadError kind.income kind.expense kinds.income kinds.expense kinds.all ' +
    'amount currency category account date comment save saveHint added edit deleted ' +
    'badAmount noCategory recent filters.period filters.from filters.to filters.thisMonth ' +
    'filters.kind filters.category filters.allCategories filters.search total income ' +
    'expense balance noFx noFxCount empty emptyText prevMonth nextMonth report.byCategory ' +
    'report.bySource report.share report.vsPrev report.other report.noData report.table ' +
    'report.chart dynamics.title dynamics.month budgets.copyPrev budgets.copied ' +
    'budgets.nothingToCopy budgets.plan budgets.fact budgets.left budgets.leftShort ' +
    'budgets.title budgets.limit budgets.spent budgets.set budgets.remove budgets.none ' +
    'budgets.warn budgets.over budgets.stateWarn budgets.stateOver budgets.stateOk ' +
    'categories.newExpense categories.newIncome categories.manageHint categories.add ' +
    'categories.addChild categories.name categories.parent categories.noParent ' +
    'categories.color categories.icon categories.archive categories.unarchive ' +
    'categories.delete categories.rename categories.inUseTitle categories.inUseText ' +
    'categories.moveTo categories.moveAndDelete categories.hasChildren ' +
    'categories.archived categories.deleted categories.moved widget.empty widget.title ' +
    'widget.today widget.month ' +
    'widget.balance amountError.tooManyDecimals amountError.tooLarge',
  calendar:
    'overload.title overload.text title today prev next view views.day views.week ' +
    'views.month views.agenda newEvent editEvent allDay noGoal more noEvents dblClickHint ' +
    'fields.title fields.date fields.start fields.end fields.endDate fields.repeat ' +
    'fields.repeatEnd fields.until fields.count fields.reminders fields.calendar ' +
    'fields.note fields.location fields.goal fields.goalSearch fields.noGoal ' +
    'fields.weight fields.done repeat.none repeat.daily repeat.weekdays repeat.weekly ' +
    'repeat.monthly_day repeat.monthly_nth repeat.yearly repeatEndKind.never ' +
    'repeatEndKind.until repeatEndKind.count weekdaysShort.MO weekdaysShort.TU ' +
    'weekdaysShort.WE weekdaysShort.TH weekdaysShort.FR weekdaysShort.SA weekdaysShort.SU ' +
    'nth.1 nth.2 nth.3 nth.4 nth.-1 weekdayGen.MO weekdayGen.TU weekdayGen.WE ' +
    'weekdayGen.TH weekdayGen.FR weekdayGen.SA weekdayGen.SU reminder.0 reminder.10 ' +
    'reminder.30 reminder.60 reminder.1440 weight.0 weight.1 weight.2 series.title ' +
    'series.text series.deleteText series.this series.following series.all saved deleted ' +
    'badTime required emptyText openDay keysHint calendars.title calendars.add calendars.name ' +
    'calendars.color calendars.show calendars.rename calendars.created calendars.saved ' +
    'calendars.google contribution.title contribution.today contribution.direct ' +
    'contribution.planned contribution.done contribution.empty todayEvents goalMinutes ' +
    'notification notificationNow gsyncError gsyncRetry',
  support:
    'chat.inputPh chat.enterHint chat.starters chat.s1 chat.s2 chat.s3 chat.privacyShort ' +
    'chat.more chat.back chat.title chat.hint chat.label chat.placeholder chat.send ' +
    'chat.typing chat.clear chat.offline chat.error chat.privacy chat.history chat.empty ' +
    'chat.delete chat.deleteConfirm chat.deleted chat.messages chat.rename title warningTitle ' +
    'warningText warningOk banner helpNow newEntry placeholder mood moodValue moods.1 ' +
    'moods.2 moods.3 moods.4 moods.5 emotions addEmotion addEmotionButton save saved ' +
    'empty fromBot deleteEntry chart days noChart tags addTag promptTitle promptAnswer ' +
    'promptOther promptSkip links linksHint linksEmpty linkUp linkDown linkDays localOnly ' +
    'crisis.title crisis.text crisis.country crisis.countries.RU crisis.countries.BY ' +
    'crisis.countries.PL crisis.countries.OTHER crisis.fallback crisis.unverified ' +
    'crisis.checked crisis.call entries addTagButton vault.title vault.hint vault.habit ' +
    'vault.workout vault.spending_high vault.task_done vault.goal_event',
  donation:
    'banner support close title free country method card cardRu cardBy usdt network ' +
    'networks.tron networks.bsc networks.eth cheaper next copy copied cardNumber bank ' +
    'amount code codeHint feeHint sent sentDone address exact onlyNetwork exchange ' +
    'expires waitingChain alreadySent txHash txSend txPaid txAwaiting thanks supporter ' +
    'supportMore pending error',
  data:
    'title text textSynced exportEncrypted exportEncryptedHint exportOpen exportOpenHint import ' +
    'importHint password passwordRepeat passwordShort passwordMismatch passwordWarning ' +
    'choose working exported savedIn openWarningTitle openWarning importTitle importConfirm ' +
    'importRun importing imported otherAccountTitle otherAccount otherAccountYes ' +
    'fileFilter zipFilter browserOnly deleteTitle deleteText deleteButton deleteDetails ' +
    'deleteExportFirst deleteConfirmLabel deleteWord deleteRun deleting deleteOffline ' +
    'deleted otherComputers',
  account:
    'title inbox.applyFailed inbox.lostOld inbox.status inbox.never inbox.check ' +
    'inbox.checked inbox.error login.title login.telegram login.google login.on login.off ' +
    'login.linkGoogle login.googleLinked login.hint profile telegram.title telegram.text ' +
    'telegram.connect telegram.disconnect telegram.linked telegram.notLinked ' +
    'telegram.waiting telegram.openLink telegram.expired telegram.offline notify.title ' +
    'notify.plan notify.summary notify.quietFrom notify.quietTo notify.quietHint ' +
    'notify.textMode notify.full notify.hidden notify.saved notify.recent ' +
    'notify.recentHint feedback.title feedback.text feedback.label feedback.send ' +
    'feedback.sent feedback.privacy tz.title tz.system tz.hint calendar.title ' +
    'calendar.showNoGoal calendar.overload gcal.title gcal.text gcal.connect ' +
    'gcal.connecting gcal.connected gcal.syncNow gcal.syncing gcal.lastSync gcal.never ' +
    'gcal.calendars gcal.primary gcal.disconnect gcal.disconnectConfirm gcal.disconnected ' +
    'gcal.revoked gcal.notConfigured gcal.done gcal.errors gcal.failed gcal.hint gcal.manage',
  vault:
    'title text createTitle createText remember open create opening otherAccount ' + 'noServerKey',
  devsync:
    'notOnServer notOnDevice title text enable join joinText password passwordRepeat ' +
    'passwordHint mismatch tooShort wrongPassword hasData modeReplace modeMerge working ' +
    'on lastSync never pending stats syncNow changePassword newPassword passwordChanged ' +
    'disconnect disconnected reset resetConfirm keyChanged enabled joined failed offline',
  ai:
    'limit unavailable busy thinking offline error draft retry smartButton smartTitle ' +
    'rewrites apply applied decomposeButton decomposeTitle decomposeHint createSelected ' +
    'created noChildLevel planButton planTitle planHint planEmpty planNoFree planConfirm ' +
    'planAdded skipped businessButton businessTitle dynamics observations questions ' +
    'businessDisclaimer businessNoData',
  stats:
    'tab settingsTab month streak streakHint goals goalsActive goalsDoneMonth ' +
    'goalsDoneYear goalTime week direct activity noActivity workouts weight finance ' +
    'income expense balance missingFx diary diaryEntries mood tasksDone',
  business:
    'title emptyTitle emptyText create name currency created all allHint tabs.month ' +
    'tabs.dynamics tabs.journal tabs.categories tabs.about tabs.experiments exp.text ' +
    'exp.add exp.empty exp.emptyText exp.decided exp.hypothesis exp.hypothesisPh ' +
    'exp.experiment exp.experimentPh exp.metric exp.metricPh exp.deadline exp.overdue ' +
    'exp.result exp.resultPh exp.decideHint exp.decide exp.decision.continue ' +
    'exp.decision.pivot exp.decision.close exp.bot kill.title kill.criteria ' +
    'kill.criteriaPh kill.date kill.due kill.extend kill.extendHint kill.saved kill.hint ' +
    'kill.bot revenue cost profit margin vsPrev vsYear costsByCategory noCategory records ' +
    'noRecords add kind amount category comment added deleteRecord invalidAmount ' +
    'chartTitle month journalPlaceholder journalEmpty journalSave newCategory archive ' +
    'restore archived rename close reopen closed delete deleteConfirm deleted noRate ' +
    'prevMonth nextMonth chart table loadError expDelete errors.title errors.category ' +
    'errors.hypothesis',
  bot:
    'start linked linkBad chatTaken stopped loginAsk help ai.limit ai.error ai.reset ' +
    'ai.busy ai.crisisTitle ai.crisisApp report.title report.titleNow report.tasksTitle ' +
    'report.noTasks report.overdue report.doneToday report.noKcal report.more ' +
    'report.workoutPending report.kcalEaten report.kcalBurned report.kcalLeft ' +
    'report.kcalOver report.kcalNoNorm report.moneyToday report.moneyMonth report.budget ' +
    'report.km report.events report.stale report.pending report.noData entry.expense ' +
    'entry.income entry.food entry.activity entry.task entry.water entry.vitals ' +
    'entry.pulse entry.saved entry.noDevice loginYes loginNo loginDone loginRejected ' +
    'loginBad loginConsent welcome notLinked whoami ownerOk ownerBad reminderFull ' +
    'reminderHidden planOpenApp planOverload planTitle planNoEvents planGoals planWindows ' +
    'planEvents planTasks planNoTasks summaryTasks summaryTasksLeft summaryOpenApp ' +
    'summaryHabits habitSaved habitN weeklyReview weeklyGoals summaryTitle summaryDone ' +
    'summaryGoals summaryKcal summaryKm summarySpent summaryNoSnapshot summaryEmpty mood ' +
    'moodSaved monthly budget donationOwner donationOwnerUsdt donationOwnerReminder ' +
    'donationYes donationNo donationCount donationReject donationPaidOwner ' +
    'donationRejectedOwner donationAlready donationThanks donorDeleted donationNotFound ' +
    'donationNoAccess donationsOpenEmpty donationsOpenTitle donationRevoked ' +
    'donationRevokeBad donationReportTitle donationReportEmpty donationReportTotal ' +
    'usdtUnmatched usdtNoteLow usdtNoteNotFound methods.p2p_ru methods.p2p_by ' +
    'methods.usdt_tron methods.usdt_bsc methods.usdt_eth feedback stats inboxExpired',
  botLink: 'applyFailed lostItems hiddenMedicine hiddenHabit',
  update: 'download available installRestart later installing',
};

const expectedKeys = Object.entries(EXPECTED).flatMap(([group, keys]) =>
  keys.split(' ').map((key) => `${group}.${key}`),
);

/** Dotted paths of all texts, in object order; anything that is not a text or a group is reported. */
function flatten(node: unknown, prefix = ''): [string, unknown][] {
  if (typeof node !== 'object' || node === null) return [[prefix, node]];
  return Object.entries(node).flatMap(([key, value]) =>
    typeof value === 'string'
      ? [[prefix + key, value] as [string, unknown]]
      : flatten(value, `${prefix}${key}.`),
  );
}

const placeholders = (text: string) =>
  [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort();

const translations = LANGUAGES.filter((language) => language !== 'ru').map(
  (language) => [language, dictionaries[language]] as const,
);

describe('dictionaries', () => {
  it('holds the four languages', () => {
    expect(Object.keys(dictionaries)).toEqual(['ru', 'en', 'pl', 'de']);
  });

  it('Russian holds exactly the expected groups, each with the expected keys in order', () => {
    expect(expectedKeys).toHaveLength(1746);
    expect(Object.keys(ru).sort()).toEqual(Object.keys(EXPECTED).sort());
    for (const [group, keys] of Object.entries(EXPECTED)) {
      expect(flatten(ru[group as keyof typeof ru]).map(([key]) => key)).toEqual(keys.split(' '));
    }
  });

  it('every group has one owner, and each owner has the same groups in every language', () => {
    const groupsOf = (dictionary: object) => Object.keys(dictionary);
    const owned = Object.values(owners).flatMap((owner) => groupsOf(owner.ru));
    expect(owned.length).toBe(new Set(owned).size);
    for (const owner of Object.values(owners)) {
      for (const language of LANGUAGES) {
        expect(groupsOf(owner[language])).toEqual(groupsOf(owner.ru));
      }
    }
  });

  it('every group has the expected number of entries', () => {
    const counts = Object.fromEntries(
      Object.keys(ru).map((group) => [group, flatten(ru[group as keyof typeof ru]).length]),
    );
    expect(counts).toEqual(
      Object.fromEntries(
        Object.entries(EXPECTED).map(([group, keys]) => [group, keys.split(' ').length]),
      ),
    );
  });

  it.each(translations)('%s has the same keys in the same order', (_language, dictionary) => {
    expect(flatten(dictionary).map(([key]) => key)).toEqual(flatten(ru).map(([key]) => key));
  });

  it.each([['ru', ru] as const, ...translations])(
    '%s has no empty or non-text entry',
    (_language, dictionary) => {
      const bad = flatten(dictionary).filter(
        ([, text]) => typeof text !== 'string' || text.trim() === '',
      );
      expect(bad).toEqual([]);
    },
  );

  it.each(translations)(
    '%s keeps every placeholder of the Russian text',
    (_language, dictionary) => {
      const source = new Map(flatten(ru));
      const changed = flatten(dictionary).filter(
        ([key, text]) =>
          placeholders(String(text)).join() !== placeholders(String(source.get(key))).join(),
      );
      expect(changed.map(([key]) => key)).toEqual([]);
    },
  );
});
