# The tests that take seconds, by name, with about how many. ctest -j starts
# the costliest first, so a fresh build, which has no timings of its own
# yet, does not end on one long test started last. Each test folder
# includes this after its discovered tests; a name it does not hold is
# passed over.
set_tests_properties(FaultTest.OneBadPictureInAnAlbum PROPERTIES COST 9)
set_tests_properties(HttpTest.SlowBodiesEndTheTry PROPERTIES COST 7)
set_tests_properties(GuiTest.InterruptingAViewSwitchKeepsTheBoxAndTheRowsBuilt PROPERTIES COST 6)
set_tests_properties(PacedPool.LimitedHostsGetEveryPictureWithFewRefusals PROPERTIES COST 3)
set_tests_properties(GuiTest.ProgressBarFollowsTheDownload PROPERTIES COST 3)
set_tests_properties(GuiTest.FetchDuringAViewSwitchEndsTheRebuildFirst PROPERTIES COST 3)
set_tests_properties(DownloadPool.APicturesWholeTimeIsBounded PROPERTIES COST 3)
set_tests_properties(ReasonTest.AFailedPictureListPageIsRetriedThenMakesTheAlbumIncomplete PROPERTIES COST 2)
set_tests_properties(PageFetcherTest.TooFastAnswersSlowTheLoopInsteadOfFailingIt PROPERTIES COST 2)
set_tests_properties(PageFetcherTest.BusyAndDamagedPagesAreTriedAgain PROPERTIES COST 2)
set_tests_properties(HttpTest.RetryAfterOfBusyAnswersIsReadAndCapped PROPERTIES COST 2)
set_tests_properties(HttpTest.PictureRulesAndPageRules PROPERTIES COST 2)
set_tests_properties(GuiTest.TheWindowComesOnlyAfterTheSplashHasShownItsPicture PROPERTIES COST 2)
set_tests_properties(GuiTest.ClosingDuringADownloadAsksAndYesStopsAtOnce PROPERTIES COST 2)
set_tests_properties(CURLSource.BodiesStopAtTheirCeiling PROPERTIES COST 2)
