// A libpulse.so.0 without any of libpulse's entry points.
extern "C" int quelvaro_not_libpulse()
{
    return 0;
}
