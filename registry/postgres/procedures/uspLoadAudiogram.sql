-- One audiogram with every field of its record; missing immittance values come
-- back as -999, the program's "no value".
CREATE FUNCTION core.uspLoadAudiogram("@testid" integer)
RETURNS TABLE (SubjectId integer, TestId integer, TestDate text, TestedBy text, Recommend text,
               Method integer, Reliability integer, Comments text, Imported integer,
               TympL integer, TympR integer,
               PeakYL double precision, PeakYR double precision,
               PeakPressL double precision, PeakPressR double precision,
               ReflexL integer, ReflexR integer,
               ETFVolL double precision, ETFVolR double precision,
               ETFRelL double precision, ETFRelR double precision,
               ImpressL integer, ImpressR integer, ImpressSF integer, ABRL integer, ABRR integer,
               Dizziness integer, FullnessL integer, FullnessR integer, HearingAidsL integer,
               HearingAidsR integer, HxHearingLoss integer, NoiseExp integer, OAEL integer, OAER integer,
               OM integer, SpchLang integer, Sped integer, TinnitusL integer, TinnitusR integer,
               CochImpL integer, CochImpR integer,
               SRTR integer, SATR integer, Lev1R integer, Lev2R integer, Lev3R integer, Lev4R integer,
               Lev5R integer, PC1R integer, PC2R integer, PC3R integer, PC4R integer, PC5R integer, MatR text,
               SRTL integer, SATL integer, Lev1L integer, Lev2L integer, Lev3L integer, Lev4L integer,
               Lev5L integer, PC1L integer, PC2L integer, PC3L integer, PC4L integer, PC5L integer, MatL text,
               SRTSF integer, SATSF integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT a.SubjectId,
       a.TestId,
       convert('char', a.TestDate, 101) AS TestDate,
       a.TestedBy, a.Recommend, a.Method, a.Reliability, a.Comments, a.Imported,
       a.TympL, a.TympR,
       coalesce(a.PeakYL, -999) AS PeakYL, coalesce(a.PeakYR, -999) AS PeakYR,
       coalesce(a.PeakPressL, -999) AS PeakPressL, coalesce(a.PeakPressR, -999) AS PeakPressR,
       a.ReflexL, a.ReflexR,
       coalesce(a.ETFVolL, -999) AS ETFVolL, coalesce(a.ETFVolR, -999) AS ETFVolR,
       coalesce(a.ETFRelL, -999) AS ETFRelL, coalesce(a.ETFRelR, -999) AS ETFRelR,
       a.ImpressL, a.ImpressR, a.ImpressSF, a.ABRL, a.ABRR,
       a.Dizziness, a.FullnessL, a.FullnessR, a.HearingAidsL, a.HearingAidsR,
       a.HxHearingLoss, a.NoiseExp, a.OAEL, a.OAER, a.OM, a.SpchLang, a.Sped,
       a.TinnitusL, a.TinnitusR,
       a.CochImpL, a.CochImpR,
       a.SRTR, a.SATR, a.Lev1R, a.Lev2R, a.Lev3R, a.Lev4R, a.Lev5R,
       a.PC1R, a.PC2R, a.PC3R, a.PC4R, a.PC5R, a.MatR,
       a.SRTL, a.SATL, a.Lev1L, a.Lev2L, a.Lev3L, a.Lev4L, a.Lev5L,
       a.PC1L, a.PC2L, a.PC3L, a.PC4L, a.PC5L, a.MatL,
       a.SRTSF, a.SATSF
FROM aud a
WHERE a.TestId = "@testid"
$$;
